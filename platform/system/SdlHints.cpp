#include "platform/system/SdlHints.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

void applyApplicationName(const std::string& name)
{
    // The X11 driver reads the class (WM_CLASS) when video starts: a second
    // process then finds the first one's windows by the same class name.
    // It reads the class from the environment only; a class the user set
    // there is left alone.
    SDL_SetHint(SDL_HINT_APP_NAME, name.c_str());
    setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
}

void applyInputHints()
{
    // Double clicks as the desktop system counts them: within 500 ms and a
    // 4-pixel square around the first click.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    // A click that activates the window is also delivered as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window procedure decides about the screen saver (SC_SCREENSAVE).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

// The software device presents to the window's surface only where an
// OpenGL renderer would rasterise on the processor anyway (no display, or a
// display without a graphics driver); a surface backed by such a renderer
// would bring back the very context that path avoids. The environment may
// still ask for acceleration.
void applySurfaceHints()
{
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

} // namespace

void SdlHints::applyOnce(const std::string& applicationName)
{
    static std::once_flag applied;
    std::call_once(applied, [&] {
        if (!applicationName.empty())
            applyApplicationName(applicationName);
        applyInputHints();
        applySurfaceHints();
    });
}

} // namespace platform
