#pragma once

// Internal state of the window layer, shared by its source files only.

#include "platform/win32/Win32Api.h"

#include <SDL.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform::win32 {

struct WindowClass {
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HCURSOR cursor = nullptr;
};

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    std::wstring className;
    WNDPROC procedure = nullptr;
    UINT classStyle = 0;
    DWORD style = 0;
    LONG_PTR userData = 0;
    std::thread::id owner;
    RECT outer;        // outer rectangle in screen pixels
    bool visible = false;
    bool minimised = false;
    HICON icons[2] = { nullptr, nullptr }; // ICON_SMALL, ICON_BIG
};

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

struct LayerState {
    std::mutex queueLock;              // guards queue and quitPosted only
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;

    std::map<std::wstring, WindowClass> classes;
    std::vector<HWND> windows;
    // Read by any thread that asks whether the game has the focus (the
    // loading thread does, through the sound managers).
    std::atomic<HWND> foreground { nullptr };
    HWND focus = nullptr;
    int cursorCounter = 0;
    bool clipActive = false;
    RECT clip;
    POINT cursorScreen;                // last known cursor position, screen pixels
    bool keyDown[256] {};              // as of the last message taken
    bool asyncKeyDown[256] {};         // as of the last input seen
    bool lastKeyWasSystem = false;     // text typed with Alt down is a system character
    Uint32 lastClickTime = 0;
};

LayerState& state();
// Starts SDL's video (once); the first window class named becomes the
// application name that the desktop groups the windows by.
bool ensureVideo(const std::wstring& className);
HWND findWindowBySdlId(Uint32 id);
void enqueue(const MSG& msg, bool atFront = false);
// Window placement in screen pixels: origin of the client area.
POINT clientOrigin(HWND window);
// Translates one SDL event into queued messages.
void translateSdlEvent(const SDL_Event& event);
// Drains SDL's event queue into the message queue (PeekMessageW does this
// before it looks); nothing without the SDL video system.
void pumpSdlEvents();
// Key tables: SDL scancode to virtual key and to PC/AT set-1 scan code.
int virtualKeyOf(SDL_Scancode code);
int setOneScanCodeOf(SDL_Scancode code, bool* extended);
void applyCursorVisibility();
void applyClip();
// A screen point moved inside the active ClipCursor rectangle, if there is one.
POINT clampToClip(POINT point);
void reapplyPlacement(HWND window);
std::string toUtf8(const wchar_t* text);
std::vector<uint32_t> codePointsOf(const char* utf8);
// WM_SETICON of DefWindowProcW.
LRESULT setWindowIcon(HWND window, WPARAM kind, HICON icon);

} // namespace platform::win32
