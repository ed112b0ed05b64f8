#pragma once

// SDL input events as the platform's event pump receives them, addressed to
// one window; tests push them to drive the real input path.

#include <SDL.h>

namespace k3test {

inline SDL_Event keyEvent(Uint32 windowId, SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE)
{
    SDL_Event event {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.keysym.mod = mod;
    return event;
}

inline SDL_Event textEvent(Uint32 windowId, const char* utf8)
{
    SDL_Event event {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId;
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    return event;
}

// buttonsHeld: the SDL_BUTTON() mask of the buttons down while moving.
inline SDL_Event motionEvent(Uint32 windowId, int x, int y, Uint32 buttonsHeld = 0)
{
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = buttonsHeld;
    return event;
}

// which: SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE or SDL_BUTTON_RIGHT.
inline SDL_Event buttonEvent(Uint32 windowId, Uint8 which, bool down, int x, int y, Uint8 clicks = 1)
{
    SDL_Event event {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = which;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event wheelEvent(Uint32 windowId, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
}

} // namespace k3test
