#pragma once

// The window, message and input services the engine's window code was written
// against, over SDL2. Only what that code calls is declared, with the names
// and numeric values it uses; behaviour follows the desktop system it came
// from where the engine depends on it (message order, key codes, cursor
// counter). All calls belong to the thread that created the windows; only
// PostMessageW may come from another thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::win32 {

struct WindowRecord;
using HWND = WindowRecord*;
using HACCEL = struct AcceleratorTable*;
using HINSTANCE = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using BOOL = int;
using LONG = int32_t;
using LONG_PTR = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

inline WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
inline WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16); }
inline LPARAM MAKELPARAM(WORD low, WORD high)
{
    return static_cast<LPARAM>(static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16)));
}

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;          // cursor position, client pixels of the window it concerns
};

// Messages
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Virtual keys (letters and digits are their upper-case ASCII codes)
constexpr int VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
              VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
              VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_SNAPSHOT = 44,
              VK_INSERT = 45, VK_DELETE = 46, VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93, VK_NUMPAD0 = 96,
              VK_MULTIPLY = 106, VK_ADD = 107, VK_SEPARATOR = 108, VK_SUBTRACT = 109, VK_DECIMAL = 110,
              VK_DIVIDE = 111, VK_F1 = 112, VK_F10 = 121, VK_F12 = 123, VK_NUMLOCK = 144, VK_SCROLL = 145,
              VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190,
              VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222;

// Window classes and windows
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr int GWL_STYLE = -16;
constexpr int GWLP_USERDATA = -21;
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_MINIMIZE = 6, SW_RESTORE = 9;
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
               SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040;
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

// Fixed frame metrics: a caption window's frame is this wide on every side
// and its caption this high, on every desktop.
constexpr int kFrameBorder = 3;
constexpr int kCaptionHeight = 23;

struct WNDCLASSEXW {
    UINT cbSize = sizeof(WNDCLASSEXW);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const wchar_t* lpszClassName = nullptr;
};

HINSTANCE GetModuleHandleW(const wchar_t* name);

// Icons and class values. The program's icon resources are its content's
// pictures "res/icons/<number>.bmp", read from the current folder (the
// content folder once the program started); an icon lives until the process
// ends. WM_SETICON with ICON_SMALL or ICON_BIG (lParam the icon) returns the
// window's icon of that kind before; the big one is the one the desktop shows.
constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1;
constexpr int GCLP_HCURSOR = -12;
inline const wchar_t* MAKEINTRESOURCEW(WORD number)
{
    return reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(number));
}
// Only numbered resources of this program; null when there is no such picture.
HICON LoadIconW(HINSTANCE instance, const wchar_t* name);
// Only GCLP_HCURSOR: the cursor of the window's class; returns the one before.
uintptr_t SetClassLongPtrW(HWND window, int index, LONG_PTR value);
bool RegisterClassExW(const WNDCLASSEXW* windowClass);

// Run-time lookup of the optional system functions ("FlashWindowEx" in
// "user32.dll"); null for anything else or one a test made missing.
HINSTANCE LoadLibraryA(const char* name);
void* GetProcAddress(HINSTANCE module, const char* name);

constexpr DWORD FLASHW_STOP = 0, FLASHW_CAPTION = 1, FLASHW_TRAY = 2;
struct FLASHWINFO {
    UINT cbSize = sizeof(FLASHWINFO);
    HWND hwnd = nullptr;
    DWORD dwFlags = 0;
    UINT uCount = 0;
    DWORD dwTimeout = 0;
};
using FlashWindowExFunction = BOOL (*)(const FLASHWINFO* info);
bool UnregisterClassW(const wchar_t* className, HINSTANCE instance);
bool GetClassInfoExW(HINSTANCE instance, const wchar_t* className, WNDCLASSEXW* out);

// Creates the window hidden unless WS_VISIBLE is in the style. The size is
// the outer size; a WS_POPUP window covering the whole screen at (0, 0) is
// shown full screen. Sends WM_CREATE before it returns.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window procedure, then destroys the window and drops
// its pending messages.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
bool AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
bool ShowWindow(HWND window, int command);
bool UpdateWindow(HWND window);
HWND SetFocus(HWND window);
bool SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
bool IsIconic(HWND window);
bool IsWindowVisible(HWND window);
bool SetWindowTextW(HWND window, const wchar_t* text);
bool GetClientRect(HWND window, RECT* rect);
bool ClientToScreen(HWND window, POINT* point);
bool ScreenToClient(HWND window, POINT* point);

// Message queue. Input arrives from SDL's event queue, which is drained into
// the thread's message queue whenever a message is asked for.
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax); // 0 on WM_QUIT
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Accelerators
constexpr BYTE FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10;
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
bool DestroyAcceleratorTable(HACCEL table);
int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* msg);

// Keyboard, mouse and cursor
int16_t GetKeyState(int virtualKey);      // state as of the last message taken
int16_t GetAsyncKeyState(int virtualKey); // state as of the last input seen
int ShowCursor(BOOL show);                // display counter after the change; visible at 0 or more
bool ClipCursor(const RECT* rect);        // screen pixels; null frees the cursor
bool GetClipCursor(RECT* rect);           // the whole screen when the cursor is free
bool GetCursorPos(POINT* point);
bool SetCursorPos(int x, int y);

// Display
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

struct DISPLAY_DEVICEW {
    DWORD cb = sizeof(DISPLAY_DEVICEW);
    wchar_t DeviceName[32] {};
    wchar_t DeviceString[128] {};
    DWORD StateFlags = 0;
};
constexpr DWORD DM_BITSPERPEL = 0x00040000, DM_PELSWIDTH = 0x00080000, DM_PELSHEIGHT = 0x00100000,
                DM_DISPLAYFREQUENCY = 0x00400000;
struct DEVMODEW {
    DWORD dmFields = 0;
    DWORD dmBitsPerPel = 0;
    DWORD dmPelsWidth = 0;
    DWORD dmPelsHeight = 0;
    DWORD dmDisplayFrequency = 0;
};
constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_BADMODE = -2;
bool EnumDisplayDevicesW(const wchar_t* device, DWORD index, DISPLAY_DEVICEW* out, DWORD flags);
bool EnumDisplaySettingsW(const wchar_t* device, DWORD modeIndex, DEVMODEW* out);
// A mode the display cannot take is emulated: it becomes the current
// settings (metrics, current mode) and the full-screen window is scaled to
// the real screen. Null restores the desktop's own mode.
LONG ChangeDisplaySettingsW(const DEVMODEW* mode, DWORD flags);

// Kernel
void Sleep(DWORD milliseconds);
DWORD GetCurrentThreadId();

// For the render back ends: the SDL window behind a window handle (an
// SDL_Window*, typed void* so that callers need not see SDL).
void* nativeWindowOf(HWND window);
// Makes the window able to carry an OpenGL context, with the OpenGL
// attributes set in SDL at the time of the call (the desktop system does this
// when a pixel format is set on the window's device context). The SDL window
// is made anew, in the same place and state; false when that failed, the
// window then stays as it was.
bool enableOpenGLDrawing(HWND window);

namespace testing {
// Every message that reaches DefWindowProcW, for the window given.
void setDefWindowProcObserver(std::function<void(HWND, UINT, WPARAM, LPARAM)> observer);
// Replaces Sleep; an empty function restores the real one.
void setSleeper(std::function<void(DWORD)> sleeper);
// Replaces the primary screen's size; 0, 0 restores the real one.
void setDesktopSize(int width, int height);
// Replaces the desktop mode's refresh rate; a negative rate restores the
// real one.
void setDesktopRefreshRate(int hertz);
// Replaces the display's mode list; empty restores the real one.
void setDisplayModes(std::vector<DEVMODEW> modes);
// The last mode asked of ChangeDisplaySettingsW and whether it was emulated.
struct DisplayChange {
    DEVMODEW mode;
    bool emulated = false;
    bool active = false;
};
DisplayChange lastDisplayChange();
// Drains SDL's queue into the message queue now.
void pumpSdlEvents();
// Makes GetProcAddress answer null for that function while set.
void hideSystemFunction(const std::string& name, bool hidden = true);
// The FlashWindowEx calls made so far (cleared by each call to this).
std::vector<FLASHWINFO> takeFlashCalls();
} // namespace testing

} // namespace platform::win32
