#pragma once

#include "platform/win32/Win32Api.h"

#include <cstdint>

// One window event as the engine hands it to the application. Built from an
// all-zero record whose keyIndex is 100; fields an event does not mention
// stay 0. Copied by value into the application's queue.
struct EngineEvent {
    int32_t type = 0;
    int32_t x = 0;              // cursor in game coordinates (16-bit range)
    int32_t y = 0;
    int32_t button = 0;         // 0 none, 1 left, 2 right, 3 middle
    int16_t wheelDelta = 0;     // 120 per notch, positive away from the user
    uint8_t keyCode = 0;        // key down: scan code; key up: low byte of the virtual key
    int32_t virtualKey = 0;
    uint32_t message = 0;
    int32_t keyIndex = 100;     // engine key index; 100 = no key
    int32_t lParam = 0;
    int32_t character = 0;      // UTF-16 code unit
    int32_t touchPhase = 0;     // 0 began, 1 moved, 2 ended
    int32_t touchCount = 0;
    int32_t touchId = 0;
    int32_t touchTapCount = 0;
    int32_t touchX = 0;
    int32_t touchY = 0;
    int32_t previousTouchX = 0;
    int32_t previousTouchY = 0;
};

// Event codes
enum : int32_t {
    kEventNone = 0,
    kEventMouseMove = 1,
    kEventButtonUp = 2,
    kEventButtonDown = 3,
    kEventEarlyCharacter = 5,
    kEventKeyDown = 6,
    kEventKeyUp = 7,
    kEventDoubleClick = 8,
    kEventWheel = 11,
    kEventContextMenu = 12,
    kEventFocusGained = 13,
    kEventFocusLost = 14,
    kEventCharacter = 50,
    kEventTouch = 100,
    kEventDoubleTap = 106,
};

// The accelerator command of Alt+Enter and F10 (the full-screen toggle).
constexpr int kFullScreenCommand = 1024;

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t frequency = 0;
};

struct Light {
    int32_t kind = 0;           // 1 directional, anything else a point light
    float diffuse[4] = {};
    float position[3] = {};
    float direction[3] = {};    // from the lit scene towards the light
    float constantAttenuation = 0;
    float linearAttenuation = 0;
    float quadraticAttenuation = 0;
};

// Returning false suppresses the engine event of the message (the window
// still handles the message itself).
using KMessageHook = bool (*)(platform::win32::HWND window, platform::win32::UINT message, platform::win32::WPARAM wParam,
                              platform::win32::LPARAM lParam);
// Returning false ends the message's handling at once.
using KEventCallback = bool (*)(EngineEvent* event);
using KBackgroundWaitCallback = void (*)();
// Returning false stops the enumeration.
using KDisplayModeCallback = bool (*)(DisplayMode* mode);
