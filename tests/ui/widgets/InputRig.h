#pragma once

// The application object on the window layer's device-less window (SDL's
// offscreen driver) with a real widget manager: input is pushed as SDL
// events and travels the window's message queue, the window procedure,
// the application's event queue and its dispatch into the manager.

#include "tests/framework/app_object/EngineWindowApp.h"
#include "tests/ui/widgets/LoggingWidget.h"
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

    void Motion(int mx, int my)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = sdlId;
        event.motion.x = mx;
        event.motion.y = my;
        event.motion.state = held;
        Push(event);
    }

    // which: SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE or SDL_BUTTON_RIGHT.
    void Button(Uint8 which, bool down, int mx, int my, Uint8 clicks = 1)
    {
        SDL_Event event {};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = sdlId;
        event.button.button = which;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = clicks;
        event.button.x = mx;
        event.button.y = my;
        if (down)
            held |= SDL_BUTTON(which);
        else
            held &= ~SDL_BUTTON(which);
        Push(event);
    }

    void Click(int mx, int my)
    {
        Button(SDL_BUTTON_LEFT, true, mx, my);
        Button(SDL_BUTTON_LEFT, false, mx, my);
    }

    void Key(SDL_Scancode code, bool down)
    {
        SDL_Event event {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = sdlId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        Push(event);
    }

    void Text(const char* utf8)
    {
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = sdlId;
        SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
        Push(event);
    }

    void Wheel(int notches)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = sdlId;
        event.wheel.y = notches;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(event);
    }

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
    void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    Uint32 sdlId = 0;
    Uint32 held = 0;
};

} // namespace k3test
