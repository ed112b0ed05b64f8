#pragma once

// The application object on the window layer's device-less window (SDL's
// offscreen driver) with a real widget manager: input is pushed as SDL
// events and travels the window's message queue, the window procedure,
// the application's event queue and its dispatch into the manager.

#include "tests/support/EngineWindowApp.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/LoggingWidget.h"
#include "ui/widgets/WidgetManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace k3test {

class InputRig {
public:
    InputRig()
    {
        rig.app.factories.createWidgetManager = [this] { return manager = new Vela::WidgetManager(&rig.app); };
    }
    // Dialogs killed by a test are deleted as at the end of a frame.
    ~InputRig() { rig.app.ProcessDeleteQueue(); }
    InputRig(const InputRig&) = delete;
    InputRig& operator=(const InputRig&) = delete;

    // Starts the application; false when the window did not open.
    bool Start()
    {
        if (!rig.app.Init() || !manager || !rig.engineWindow)
            return false;
        sdlId = SDL_GetWindowID(static_cast<SDL_Window*>(platform::win32::nativeWindowOf(rig.engineWindow->getWindowHandle())));
        Flush();
        return sdlId != 0;
    }

    // Delivers what was pushed: window messages into engine events, then
    // the application's queue into the widget manager.
    void Flush()
    {
        rig.engineWindow->processEvents();
        rig.app.ProcessEvents(0);
    }

    void Motion(int mx, int my) { Push(motionEvent(sdlId, mx, my, held)); }

    // which: SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE or SDL_BUTTON_RIGHT.
    void Button(Uint8 which, bool down, int mx, int my, Uint8 clicks = 1)
    {
        if (down)
            held |= SDL_BUTTON(which);
        else
            held &= ~SDL_BUTTON(which);
        Push(buttonEvent(sdlId, which, down, mx, my, clicks));
    }

    void Click(int mx, int my)
    {
        Button(SDL_BUTTON_LEFT, true, mx, my);
        Button(SDL_BUTTON_LEFT, false, mx, my);
    }

    void Key(SDL_Scancode code, bool down) { Push(keyEvent(sdlId, code, down)); }

    void Text(const char* utf8) { Push(textEvent(sdlId, utf8)); }

    void Wheel(int notches) { Push(wheelEvent(sdlId, notches)); }

    // A recording widget added to the manager's top level.
    LoggingWidget* Add(const std::string& widgetName, int left, int top, int w, int h)
    {
        owned.push_back(std::make_unique<LoggingWidget>(log, widgetName, left, top, w, h));
        manager->AddWidget(owned.back().get());
        return owned.back().get();
    }

    EngineWindowApp rig;
    Vela::WidgetManager* manager = nullptr;
    CallLog log;
    // Declared after the application: the widgets go before the manager.
    std::vector<std::unique_ptr<LoggingWidget>> owned;

private:
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    Uint32 sdlId = 0;
    Uint32 held = 0;
};

} // namespace k3test
