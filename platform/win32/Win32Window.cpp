/*
 * Carries out Win32 window calls on top of SDL windows. An HWND points to a WindowRecord holding
 * the outer rectangle, style and flags that callers see, while SDL is given the client area worked
 * out from it. A class has to be registered before a window of it can be created, and registering
 * also starts SDL's video. SetWindowPos edits the record first and then lets reapplyPlacement
 * carry it over to SDL. Focus and foreground changes meet in activate, which sends the activation
 * messages.
 */
#include "platform/win32/Win32State.h"

#include "platform/system/SdlHints.h"
#include "platform/system/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <strings.h>
#include <utility>

namespace platform::win32 {

namespace {
// The code here uses just the addresses of these two tags, as distinct non-null module handles.
int gModuleTag;
int gUser32Tag;

// The lock guards both the hidden names and the recorded flash calls.
struct SystemFunctions {
    std::mutex lock;
    std::set<std::string> hidden;
    std::vector<FLASHWINFO> flashCalls;
};

SystemFunctions& systemFunctions()
{
    static SystemFunctions functions;
    return functions;
}

// Callers reach this through the pointer that GetProcAddress returns. The request is recorded
// under the lock, which is released before SDL is called. FLASHW_STOP is zero in the Win32 API, so
// it has to be compared as a whole value and cannot be tested as a bit.
BOOL flashWindowEx(const FLASHWINFO* info)
{
    if (!info || !IsWindow(info->hwnd))
        return FALSE;
    {
        std::lock_guard<std::mutex> hold(systemFunctions().lock);
        systemFunctions().flashCalls.push_back(*info);
    }
    SDL_FlashWindow(info->hwnd->sdl, info->dwFlags == FLASHW_STOP ? SDL_FLASH_CANCEL : SDL_FLASH_BRIEFLY);
    return TRUE;
}

bool isPopup(DWORD style) { return (style & WS_POPUP) != 0; }

// The frame exists in the record's arithmetic: a captioned window loses a border on all four sides
// and the caption at the top. A popup has no frame even when WS_CAPTION is set, so its client and
// outer rectangles are equal. AdjustWindowRect must stay the exact inverse.
RECT clientRectOf(HWND window)
{
    RECT rect = window->outer;
    if (!isPopup(window->style) && (window->style & WS_CAPTION)) {
        rect.left += kFrameBorder;
        rect.right -= kFrameBorder;
        rect.top += kFrameBorder + kCaptionHeight;
        rect.bottom -= kFrameBorder;
    }
    return rect;
}

// The rectangle may reach beyond the screen but must not fall short of it. On a 1920x1080 screen a
// popup at 0,0 to 1920,1080 passes, while one at 1,0 to 1921,1080 fails because its left edge is
// above 0.
bool coversScreen(HWND window)
{
    return isPopup(window->style) && window->outer.left <= 0 && window->outer.top <= 0
        && window->outer.right >= GetSystemMetrics(SM_CXSCREEN) && window->outer.bottom >= GetSystemMetrics(SM_CYSCREEN);
}
} // namespace

LayerState& state()
{
    static LayerState layer;
    return layer;
}

// A null text gives an empty string.
std::string toUtf8(const wchar_t* text)
{
    // Titles and class names: a unit that is no character (a lone surrogate)
    // shows as U+FFFD instead of losing the rest of the text.
    std::string out;
    char bytes[Utf8::kMaxLength];
    for (; text && *text; text++) {
        size_t length = Utf8::encode(static_cast<char32_t>(*text), bytes);
        if (length == 0)
            length = Utf8::encode(Utf8::kReplacement, bytes);
        out.append(bytes, length);
    }
    return out;
}

std::vector<uint32_t> codePointsOf(const char* text)
{
    // Typed text is outside input: ill-formed bytes become U+FFFD, never a
    // NUL, a surrogate or a value beyond Unicode.
    const std::u32string scalars = Utf8::toScalarsReplacing(text ? std::string_view(text) : std::string_view());
    return std::vector<uint32_t>(scalars.begin(), scalars.end());
}

// Once video runs, the name is ignored and the call succeeds. The hints go in before
// SDL_InitSubSystem because SDL reads some of them while the video system starts.
bool ensureVideo(const std::wstring& className)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    SdlHints::applyOnce(className.empty() ? std::string() : toUtf8(className.c_str()));
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Matches on the id stored in the record, so that id has to be renewed whenever the record gets
// another SDL window.
HWND findWindowBySdlId(Uint32 id)
{
    for (HWND window : state().windows)
        if (window->sdlId == id)
            return window;
    return nullptr;
}

POINT clientOrigin(HWND window)
{
    RECT client = clientRectOf(window);
    return POINT { client.left, client.top };
}

// Pushes the record's rectangle and style to SDL, either as desktop full screen or as an ordinary
// window. It does nothing while the record has no SDL window.
void reapplyPlacement(HWND window)
{
    if (!window->sdl)
        return;
    if (coversScreen(window)) {
        // The full-screen state is the window manager's to carry out; without
        // one the X window would keep its old size while SDL (and the
        // presenter after it) takes it for the screen's, cutting the picture
        // off at the top. So the window is given the screen's place itself.
        SDL_Rect display;
        // SDL_GetWindowDisplayIndex is negative on failure, and std::max then falls back to
        // display 0. If the bounds can't be read, full screen is still requested below.
        if (!(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)
            && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window->sdl)), &display) == 0) {
            SDL_SetWindowPosition(window->sdl, display.x, display.y);
            SDL_SetWindowSize(window->sdl, display.w, display.h);
        }
        SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Full screen is left first, so that the border, size and position below apply to an ordinary
    // window.
    SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_SetWindowBordered(window->sdl, (window->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    RECT client = clientRectOf(window);
    // SDL refuses sizes below 1, so an empty or negative client area becomes one pixel.
    SDL_SetWindowSize(window->sdl, std::max<LONG>(1, client.right - client.left),
                      std::max<LONG>(1, client.bottom - client.top));
    SDL_SetWindowPosition(window->sdl, client.left, client.top);
}

HINSTANCE GetModuleHandleW(const wchar_t*)
{
    return &gModuleTag;
}

// A name that is already registered is refused and its first entry kept. Nothing is stored when
// video fails to start, so the same name can be tried again.
bool RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return false;
    std::wstring name = windowClass->lpszClassName;
    if (state().classes.count(name) || !ensureVideo(name))
        return false;
    state().classes[name] = WindowClass { windowClass->style, windowClass->lpfnWndProc, windowClass->hCursor };
    return true;
}

// Existing windows carry their own copy of the procedure and class style, so they keep working
// from that copy after the class is gone.
bool UnregisterClassW(const wchar_t* className, HINSTANCE)
{
    return className && state().classes.erase(className) > 0;
}

// With a null out this just tells whether the class exists. The returned name is the caller's own
// pointer, so it lives no longer than the caller's string.
bool GetClassInfoExW(HINSTANCE, const wchar_t* className, WNDCLASSEXW* out)
{
    auto found = className ? state().classes.find(className) : state().classes.end();
    if (found == state().classes.end())
        return false;
    if (out) {
        out->style = found->second.style;
        out->lpfnWndProc = found->second.procedure;
        out->hCursor = found->second.cursor;
        out->lpszClassName = className;
    }
    return true;
}

// Position and size describe the outer rectangle, and SDL gets the client part. For example, x 100
// and width 640 give outer edges 100 and 740. If SDL can't make the window, the record is deleted
// before it was ever listed.
HWND CreateWindowExW(DWORD, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                     int height, HWND, void*, HINSTANCE, void*)
{
    auto found = className ? state().classes.find(className) : state().classes.end();
    if (found == state().classes.end() || !ensureVideo(className))
        return nullptr;
    HWND window = new WindowRecord;
    window->className = className;
    window->procedure = found->second.procedure;
    window->classStyle = found->second.style;
    window->style = style;
    window->owner = std::this_thread::get_id();
    window->outer = RECT { x, y, x + width, y + height };
    window->visible = (style & WS_VISIBLE) != 0;
    RECT client = clientRectOf(window);
    Uint32 flags = (window->visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!(style & WS_CAPTION) || isPopup(style))
        flags |= SDL_WINDOW_BORDERLESS;
    window->sdl = SDL_CreateWindow(toUtf8(title).c_str(), client.left, client.top,
                                   std::max<LONG>(1, client.right - client.left),
                                   std::max<LONG>(1, client.bottom - client.top), flags);
    if (!window->sdl) {
        delete window;
        return nullptr;
    }
    window->sdlId = SDL_GetWindowID(window->sdl);
    // The record is listed before WM_CREATE is sent, because the window procedure may call
    // functions here that begin with IsWindow.
    state().windows.push_back(window);
    if (coversScreen(window))
        reapplyPlacement(window);
    SendMessageW(window, WM_CREATE, 0, 0);
    return window;
}

// Compares pointer values without reading through the handle, so a handle whose record was deleted
// can still be passed in.
bool IsWindow(HWND window)
{
    auto& windows = state().windows;
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

// WM_DESTROY goes out while the handle still counts as a window. Then the record leaves the list,
// the foreground and focus slots and the queue, and is deleted last. The foreground slot is
// cleared directly, without the messages activate would send.
bool DestroyWindow(HWND window)
{
    if (!IsWindow(window))
        return false;
    SendMessageW(window, WM_DESTROY, 0, 0);
    auto& layer = state();
    layer.windows.erase(std::find(layer.windows.begin(), layer.windows.end(), window));
    if (layer.foreground == window)
        layer.foreground = nullptr;
    if (layer.focus == window)
        layer.focus = nullptr;
    {
        // Queued messages for this window must go before the record is deleted, or a later reader
        // would meet a dangling handle. The queue needs its lock; the window list is not covered
        // by it.
        std::lock_guard<std::mutex> guard(layer.queueLock);
        std::erase_if(layer.queue, [window](const MSG& msg) { return msg.hwnd == window; });
    }
    SDL_DestroyWindow(window->sdl);
    delete window;
    return true;
}

// Returns the old value, or 0 for an index it doesn't handle. A new style is just stored here;
// SDL's border follows at the next reapplyPlacement, for instance through SetWindowPos.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    if (!IsWindow(window))
        return 0;
    LONG_PTR previous = 0;
    if (index == GWLP_USERDATA) {
        previous = window->userData;
        window->userData = value;
    } else if (index == GWL_STYLE) {
        previous = static_cast<LONG_PTR>(window->style);
        window->style = static_cast<DWORD>(value);
        window->visible = window->visible || (window->style & WS_VISIBLE);
    }
    return previous;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    if (!IsWindow(window))
        return 0;
    if (index == GWLP_USERDATA)
        return window->userData;
    if (index == GWL_STYLE)
        return static_cast<LONG_PTR>(window->style);
    return 0;
}

// Grows a client rectangle to the outer one by the same amounts that clientRectOf takes off, so a
// window created with the result gets the client size asked for.
bool AdjustWindowRect(RECT* rect, DWORD style, BOOL)
{
    if (!rect)
        return false;
    if (!isPopup(style) && (style & WS_CAPTION)) {
        rect->left -= kFrameBorder;
        rect->right += kFrameBorder;
        rect->top -= kFrameBorder + kCaptionHeight;
        rect->bottom += kFrameBorder;
    }
    return true;
}

bool SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    if (!IsWindow(window))
        return false;
    RECT& outer = window->outer;
    if (!(flags & SWP_NOMOVE)) {
        // The far edges shift before the near ones are overwritten, which keeps the size. With
        // edges 100 and 740 and x 150, right becomes 790 and left 150, still 640 wide.
        outer.right += x - outer.left;
        outer.bottom += y - outer.top;
        outer.left = x;
        outer.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        outer.right = outer.left + width;
        outer.bottom = outer.top + height;
    }
    // This runs even when both SWP_NOMOVE and SWP_NOSIZE are set, so a style stored earlier takes
    // effect.
    reapplyPlacement(window);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOWNORMAL);
    return true;
}

// The result is the visibility before the call, not success. Commands other than SW_HIDE and
// SW_MINIMIZE all show the window, and minimising leaves the visible flag as it was.
bool ShowWindow(HWND window, int command)
{
    if (!IsWindow(window))
        return false;
    bool wasVisible = window->visible;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(window->sdl);
        window->visible = false;
        break;
    case SW_MINIMIZE:
        SDL_MinimizeWindow(window->sdl);
        window->minimised = true;
        break;
    default:
        SDL_ShowWindow(window->sdl);
        if (window->minimised || command == SW_RESTORE)
            SDL_RestoreWindow(window->sdl);
        window->visible = true;
        window->minimised = false;
        break;
    }
    return wasVisible;
}

bool UpdateWindow(HWND window)
{
    return IsWindow(window);
}

namespace {
// Activation as the desktop system orders it: the window being left hears
// first, then the application, then the window being entered.
void activate(HWND window)
{
    auto& layer = state();
    if (layer.foreground == window)
        return;
    HWND previous = layer.foreground;
    // The new value is stored before any message goes out, so a handler that activates the same
    // window again returns at once.
    layer.foreground = window;
    if (IsWindow(previous)) {
        SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        if (!window)
            SendMessageW(previous, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (window) {
        // WM_ACTIVATEAPP marks the application gaining or losing the foreground, not a switch
        // between its windows. From none to A, A gets it with TRUE; from A to B neither gets it;
        // from B to none, B gets it with FALSE.
        if (!previous)
            SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
        SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        // Returning 0 for SC_SCREENSAVE keeps the screen saver away while the
        // window is active.
        if (SendMessageW(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0) == 0)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}
} // namespace

// Null means that no window of the application is in front. The handle isn't checked, so it must
// be null or a live window. The focus slot stays unchanged.
void setForeground(HWND window)
{
    activate(window);
}

// An invalid or null handle changes nothing, and the current focus is still returned.
HWND SetFocus(HWND window)
{
    HWND previous = state().focus;
    if (IsWindow(window)) {
        state().focus = window;
        activate(window);
    }
    return previous;
}

bool SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
        return false;
    SDL_RaiseWindow(window->sdl);
    activate(window);
    state().focus = window;
    return true;
}

HWND GetForegroundWindow()
{
    return state().foreground;
}

bool IsIconic(HWND window)
{
    return IsWindow(window) && window->minimised;
}

bool IsWindowVisible(HWND window)
{
    return IsWindow(window) && window->visible;
}

bool SetWindowTextW(HWND window, const wchar_t* text)
{
    if (!IsWindow(window))
        return false;
    SDL_SetWindowTitle(window->sdl, toUtf8(text).c_str());
    return true;
}

// Worked out from the record rather than asked of SDL, with the origin always at 0,0.
bool GetClientRect(HWND window, RECT* rect)
{
    if (!IsWindow(window) || !rect)
        return false;
    RECT client = clientRectOf(window);
    *rect = RECT { 0, 0, client.right - client.left, client.bottom - client.top };
    return true;
}

// With a client origin of 100,50 the point 10,20 becomes 110,70; ScreenToClient takes the same
// origin off again.
bool ClientToScreen(HWND window, POINT* point)
{
    if (!IsWindow(window) || !point)
        return false;
    POINT origin = clientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return true;
}

bool ScreenToClient(HWND window, POINT* point)
{
    if (!IsWindow(window) || !point)
        return false;
    POINT origin = clientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return true;
}

// The pointer goes stale when enableOpenGLDrawing replaces the SDL window, so fetch it again after
// that call.
void* nativeWindowOf(HWND window)
{
    return IsWindow(window) ? window->sdl : nullptr;
}

// Does nothing if the window can already draw with OpenGL. Otherwise the new SDL window is made
// before the old one is destroyed, so on failure the record keeps a working window.
bool enableOpenGLDrawing(HWND window)
{
    if (!IsWindow(window))
        return false;
    Uint32 flags = SDL_GetWindowFlags(window->sdl);
    if (flags & SDL_WINDOW_OPENGL)
        return true;
    // SDL decides about OpenGL when it makes a window, so the window is made
    // again; its messages go by the record, which stays.
    Uint32 kept = flags & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI);
    kept |= window->visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // Copied, because SDL's title text belongs to the window destroyed below.
    std::string title = SDL_GetWindowTitle(window->sdl);
    int x = 0, y = 0, width = 1, height = 1;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    SDL_Window* drawing = SDL_CreateWindow(title.c_str(), x, y, width, height, kept | SDL_WINDOW_OPENGL);
    if (!drawing)
        return false;
    SDL_DestroyWindow(window->sdl);
    window->sdl = drawing;
    // Without the new id, findWindowBySdlId would no longer match this window's events.
    window->sdlId = SDL_GetWindowID(drawing);
    if (HICON shown = window->icons[ICON_BIG] ? window->icons[ICON_BIG] : window->icons[ICON_SMALL])
        SDL_SetWindowIcon(drawing, static_cast<SDL_Surface*>(shown));
    if (window->minimised)
        SDL_MinimizeWindow(drawing);
    // The full-screen flag wasn't among those kept, so the placement is applied again to bring it
    // back.
    reapplyPlacement(window);
    return true;
}

// The name is compared without regard to case, and other libraries give null.
HINSTANCE LoadLibraryA(const char* name)
{
    return name && strcasecmp(name, "user32.dll") == 0 ? &gUser32Tag : nullptr;
}

// Unlike the library name, the function name must match in case. A hidden name gives null, as on a
// system that lacks the function; a pointer fetched earlier still works.
void* GetProcAddress(HINSTANCE module, const char* name)
{
    if (module != &gUser32Tag || !name || std::string(name) != "FlashWindowEx")
        return nullptr;
    std::lock_guard<std::mutex> hold(systemFunctions().lock);
    if (systemFunctions().hidden.count(name))
        return nullptr;
    return reinterpret_cast<void*>(&flashWindowEx);
}

namespace testing {
void hideSystemFunction(const std::string& name, bool hidden)
{
    std::lock_guard<std::mutex> hold(systemFunctions().lock);
    if (hidden)
        systemFunctions().hidden.insert(name);
    else
        systemFunctions().hidden.erase(name);
}

// Empties the record while returning it, so a second call in a row gives an empty list unless a
// flash came between.
std::vector<FLASHWINFO> takeFlashCalls()
{
    std::lock_guard<std::mutex> hold(systemFunctions().lock);
    return std::exchange(systemFunctions().flashCalls, {});
}
} // namespace testing

} // namespace platform::win32
