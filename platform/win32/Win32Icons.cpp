// Icons of the window layer: the program's numbered icon pictures, the
// window's icons over SDL_SetWindowIcon, and the window class's cursor.

#include "platform/win32/Win32State.h"

#include <map>
#include <memory>
#include <string>

namespace platform::win32 {

namespace {

struct SurfaceRelease {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Loaded once per number, kept for the rest of the process: a window may
// show an icon as long as it exists.
std::map<WORD, std::unique_ptr<SDL_Surface, SurfaceRelease>>& loadedIcons()
{
    static std::map<WORD, std::unique_ptr<SDL_Surface, SurfaceRelease>> icons;
    return icons;
}

} // namespace

HICON LoadIconW(HINSTANCE, const wchar_t* name)
{
    const uintptr_t number = reinterpret_cast<uintptr_t>(name);
    if (number == 0 || number > 0xFFFF)
        return nullptr; // named resources: the program has none
    auto& icons = loadedIcons();
    auto found = icons.find(static_cast<WORD>(number));
    if (found != icons.end())
        return found->second.get();
    std::string path = "res/icons/" + std::to_string(number) + ".bmp";
    SDL_Surface* picture = SDL_LoadBMP(path.c_str());
    if (!picture)
        return nullptr;
    icons[static_cast<WORD>(number)].reset(picture);
    return picture;
}

LRESULT setWindowIcon(HWND window, WPARAM kind, HICON icon)
{
    if (!IsWindow(window) || kind > ICON_BIG)
        return 0;
    HICON before = window->icons[kind];
    window->icons[kind] = icon;
    // SDL keeps one icon per window: the big one, or the small one without it.
    HICON shown = window->icons[ICON_BIG] ? window->icons[ICON_BIG] : window->icons[ICON_SMALL];
    if (shown)
        SDL_SetWindowIcon(window->sdl, static_cast<SDL_Surface*>(shown));
    return reinterpret_cast<LRESULT>(before);
}

uintptr_t SetClassLongPtrW(HWND window, int index, LONG_PTR value)
{
    if (!IsWindow(window) || index != GCLP_HCURSOR)
        return 0;
    auto found = state().classes.find(window->className);
    if (found == state().classes.end())
        return 0;
    HCURSOR before = found->second.cursor;
    found->second.cursor = reinterpret_cast<HCURSOR>(value);
    return reinterpret_cast<uintptr_t>(before);
}

} // namespace platform::win32
