/*
 * Answers for the screen, its modes and the cursor, and records mode changes without switching the
 * monitor. A mode accepted by ChangeDisplaySettingsW goes into gDisplayChange; while that is
 * active, GetSystemMetrics and EnumDisplaySettingsW report it in place of the desktop's mode,
 * until a null mode clears it. Cursor position and clip rectangle live in the shared state() in
 * screen pixels and become window coordinates when handed to SDL. Values set through the testing
 * functions replace what SDL reports.
 */
#include "platform/win32/Win32State.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace platform::win32 {

namespace {
// A width above 0 switches on both size overrides in GetSystemMetrics; the height is not tested on
// its own, so the two must be set together.
int gDesktopWidthOverride = 0;
int gRefreshOverride = -1;
int gDesktopHeightOverride = 0;
std::vector<DEVMODEW> gModesOverride;
// Restoring the desktop clears only the active flag; mode and emulated go on describing the last
// accepted request, which lastDisplayChange can then still return.
testing::DisplayChange gDisplayChange;
std::function<void(DWORD)> gSleeper;

// Picks the window that SDL's mouse calls are made relative to: the foreground one while it still
// exists, otherwise the first in the list, or null when there is none.
HWND cursorWindow()
{
    auto& layer = state();
    if (IsWindow(layer.foreground))
        return layer.foreground;
    return layer.windows.empty() ? nullptr : layer.windows.front();
}

DWORD bitsOf(Uint32 format)
{
    return SDL_BYTESPERPIXEL(format) * 8;
}

std::vector<DEVMODEW> displayModes(int display)
{
    if (!gModesOverride.empty())
        return gModesOverride;
    std::vector<DEVMODEW> modes;
    if (!ensureVideo(L""))
        return modes;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0)
            continue;
        DEVMODEW out;
        out.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
        out.dmBitsPerPel = bitsOf(mode.format);
        out.dmPelsWidth = static_cast<DWORD>(mode.w);
        out.dmPelsHeight = static_cast<DWORD>(mode.h);
        out.dmDisplayFrequency = static_cast<DWORD>(mode.refresh_rate);
        modes.push_back(out);
    }
    return modes;
}

int displayIndexOf(const wchar_t* device)
{
    // "\\.\DISPLAYn" names display n - 1; no name is the primary display.
    if (!device)
        return 0;
    std::wstring name = device;
    // For "\\.\DISPLAY2" the last non-digit is the Y, the rest is read as 2 and the result is 1. A
    // name that is empty, all digits or without trailing digits gives -1, which
    // EnumDisplaySettingsW rejects.
    size_t digits = name.find_last_not_of(L"0123456789");
    if (digits == std::wstring::npos || digits + 1 >= name.size())
        return -1;
    return std::stoi(name.substr(digits + 1)) - 1;
}

DEVMODEW desktopMode()
{
    DEVMODEW out;
    SDL_DisplayMode mode;
    if (ensureVideo(L"") && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        out.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
        out.dmBitsPerPel = bitsOf(mode.format);
        out.dmPelsWidth = static_cast<DWORD>(mode.w);
        out.dmPelsHeight = static_cast<DWORD>(mode.h);
        out.dmDisplayFrequency = static_cast<DWORD>(mode.refresh_rate);
        if (gRefreshOverride >= 0)
            out.dmDisplayFrequency = static_cast<DWORD>(gRefreshOverride);
    }
    return out;
}
} // namespace

void applyCursorVisibility()
{
    // Before SDL's video part is up there is nothing to show or hide; the counter keeps the wish
    // for a later call.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(state().cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void applyClip()
{
    auto& layer = state();
    for (HWND window : layer.windows) {
        if (!layer.clipActive || window != cursorWindow()) {
            SDL_SetWindowMouseRect(window->sdl, nullptr);
            continue;
        }
        // SDL wants the rectangle relative to the window. With a clip from x 100 to 300 and a
        // client origin at 40, it gets x 60 and width 200. Because the origin goes into it, the
        // clip has to be applied again after the window moves.
        POINT origin = clientOrigin(window);
        SDL_Rect rect { layer.clip.left - origin.x, layer.clip.top - origin.y, layer.clip.right - layer.clip.left,
                        layer.clip.bottom - layer.clip.top };
        SDL_SetWindowMouseRect(window->sdl, &rect);
    }
}

int ShowCursor(BOOL show)
{
    int counter = state().cursorCounter += show ? 1 : -1;
    applyCursorVisibility();
    return counter;
}

bool ClipCursor(const RECT* rect)
{
    auto& layer = state();
    layer.clipActive = rect != nullptr;
    if (rect)
        layer.clip = *rect;
    applyClip();
    return true;
}

bool GetClipCursor(RECT* rect)
{
    if (!rect)
        return false;
    auto& layer = state();
    *rect = layer.clipActive ? layer.clip : RECT { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    return true;
}

bool GetCursorPos(POINT* point)
{
    if (!point)
        return false;
    *point = state().cursorScreen;
    return true;
}

POINT clampToClip(POINT point)
{
    auto& layer = state();
    if (!layer.clipActive)
        return point;
    // Right and bottom are exclusive: with left 10 and right 20 the last column is 19. The inner
    // max keeps the upper bound from falling below the lower one for an empty rectangle, which
    // std::clamp does not allow.
    point.x = std::clamp<LONG>(point.x, layer.clip.left, std::max(layer.clip.left, layer.clip.right - 1));
    point.y = std::clamp<LONG>(point.y, layer.clip.top, std::max(layer.clip.top, layer.clip.bottom - 1));
    return point;
}

bool SetCursorPos(int x, int y)
{
    auto& layer = state();
    // Recorded at once, so GetCursorPos answers the new place without waiting for a motion event.
    layer.cursorScreen = clampToClip(POINT { x, y });
    if (HWND window = cursorWindow()) {
        POINT origin = clientOrigin(window);
        SDL_WarpMouseInWindow(window->sdl, layer.cursorScreen.x - origin.x, layer.cursorScreen.y - origin.y);
    }
    return true;
}

int GetSystemMetrics(int index)
{
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
        return 0;
    if (gDesktopWidthOverride > 0)
        return index == SM_CXSCREEN ? gDesktopWidthOverride : gDesktopHeightOverride;
    DEVMODEW mode = gDisplayChange.active ? gDisplayChange.mode : desktopMode();
    return static_cast<int>(index == SM_CXSCREEN ? mode.dmPelsWidth : mode.dmPelsHeight);
}

bool EnumDisplayDevicesW(const wchar_t* device, DWORD index, DISPLAY_DEVICEW* out, DWORD)
{
    if (device || !out || !ensureVideo(L"") || static_cast<int>(index) >= SDL_GetNumVideoDisplays())
        return false;
    // Counts from 1, the inverse of displayIndexOf: index 0 is named "\\.\DISPLAY1".
    std::swprintf(out->DeviceName, std::size(out->DeviceName), L"\\\\.\\DISPLAY%u", index + 1);
    const char* name = SDL_GetDisplayName(static_cast<int>(index));
    std::swprintf(out->DeviceString, std::size(out->DeviceString), L"%s", name ? name : "display");
    out->StateFlags = index == 0 ? 1 : 0;
    return true;
}

bool EnumDisplaySettingsW(const wchar_t* device, DWORD modeIndex, DEVMODEW* out)
{
    int display = displayIndexOf(device);
    if (!out || display < 0)
        return false;
    if (modeIndex == ENUM_CURRENT_SETTINGS) {
        *out = gDisplayChange.active ? gDisplayChange.mode : desktopMode();
        return out->dmPelsWidth > 0;
    }
    std::vector<DEVMODEW> modes = displayModes(display);
    if (modeIndex >= modes.size())
        return false;
    *out = modes[modeIndex];
    return true;
}

LONG ChangeDisplaySettingsW(const DEVMODEW* mode, DWORD)
{
    if (!mode) {
        gDisplayChange.active = false;
    } else {
        // Fields not flagged in dmFields keep their current value: over 1920x1080 at 32 bits, a
        // request that flags only a width of 1024 and a height of 768 still asks for 32 bits.
        DEVMODEW current = gDisplayChange.active ? gDisplayChange.mode : desktopMode();
        DEVMODEW wanted = current;
        if (mode->dmFields & DM_PELSWIDTH)
            wanted.dmPelsWidth = mode->dmPelsWidth;
        if (mode->dmFields & DM_PELSHEIGHT)
            wanted.dmPelsHeight = mode->dmPelsHeight;
        if (mode->dmFields & DM_BITSPERPEL)
            wanted.dmBitsPerPel = mode->dmBitsPerPel;
        // Refused before gDisplayChange is touched, so the mode in force stays.
        if (wanted.dmPelsWidth == 0 || wanted.dmPelsHeight == 0)
            return DISP_CHANGE_BADMODE;
        // Real mode switches are not made: every mode is shown as a
        // full-screen window over the desktop's own mode, scaled. The
        // record says whether the display could have taken it.
        bool available = false;
        for (const DEVMODEW& offered : displayModes(0))
            available = available || (offered.dmPelsWidth == wanted.dmPelsWidth && offered.dmPelsHeight == wanted.dmPelsHeight);
        gDisplayChange = testing::DisplayChange { wanted, !available, true };
    }
    for (HWND window : state().windows)
        reapplyPlacement(window);
    return DISP_CHANGE_SUCCESSFUL;
}

void Sleep(DWORD milliseconds)
{
    if (gSleeper)
        gSleeper(milliseconds);
    else
        SDL_Delay(milliseconds);
}

DWORD GetCurrentThreadId()
{
    // The counter is shared by all threads, while id is set once per thread at its first call
    // here; the first caller gets 1. These are not the system's own thread ids.
    static std::atomic<DWORD> next { 1 };
    thread_local DWORD id = next++;
    return id;
}

namespace testing {
void setSleeper(std::function<void(DWORD)> sleeper)
{
    gSleeper = std::move(sleeper);
}

void setDesktopRefreshRate(int hertz)
{
    gRefreshOverride = hertz;
}

void setDesktopSize(int width, int height)
{
    gDesktopWidthOverride = width;
    gDesktopHeightOverride = height;
}

void setDisplayModes(std::vector<DEVMODEW> modes)
{
    gModesOverride = std::move(modes);
}

DisplayChange lastDisplayChange()
{
    return gDisplayChange;
}
} // namespace testing

} // namespace platform::win32
