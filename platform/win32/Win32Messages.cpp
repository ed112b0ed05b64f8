/*
 * Turns SDL events into window messages, keeps them in one queue and delivers them to window
 * procedures. pumpSdlEvents feeds each event through translateSdlEvent, which enqueues messages;
 * PeekMessageW pumps first, then picks the first message that passes the filter; DispatchMessageW
 * hands it on through SendMessageW to the window's procedure. Two key tables differ in time:
 * asyncKeyDown changes when an event is translated, keyDown when its message is removed from the
 * queue. queueLock guards the queue and the quit flag, as PostMessageW may run on another thread.
 */
#include "platform/win32/Win32State.h"

#include <algorithm>

namespace platform::win32 {

void setForeground(HWND window); // Win32Window.cpp

namespace {
// Activation changes travel through the queue so that they keep their place
// among the input messages; dispatching one activates or deactivates (the
// window procedure then hears WM_ACTIVATE), and it wakes a waiting loop.
constexpr UINT kActivationChange = 0x7FF0;

std::function<void(HWND, UINT, WPARAM, LPARAM)> gDefWindowProcObserver;

HWND targetOf(Uint32 sdlWindowId)
{
    if (sdlWindowId != 0)
        return findWindowBySdlId(sdlWindowId); // none for a window already destroyed
    // Events pushed without a window go where keyboard input would go.
    auto& layer = state();
    if (IsWindow(layer.foreground))
        return layer.foreground;
    return layer.windows.empty() ? nullptr : layer.windows.front();
}

// pt comes from cursorScreen, which moves when a mouse message is taken or the cursor is set, so
// input still queued does not show in it; enqueueMouse puts the event's own point there instead.
MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_GetTicks();
    msg.pt = state().cursorScreen;
    return msg;
}

// SDL reports pixels of the SDL window. While an emulated display mode is
// shown, that window covers the real screen and is larger than the client
// area, yet the presenter puts the picture unscaled into its top-left corner:
// the pointer reads the same way, and past the picture it stays on its edge.
POINT clientPointOf(HWND window, int x, int y)
{
    RECT client;
    GetClientRect(window, &client);
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(window->sdl, &sdlWidth, &sdlHeight);
    POINT point { x, y };
    // Equal sizes leave the point alone, so a drag that goes outside the client area can give
    // negative coordinates. With a client 800 wide in an SDL window 1920 wide, x 1000 becomes 799.
    if (sdlWidth > 0 && sdlHeight > 0 && (sdlWidth != client.right || sdlHeight != client.bottom)) {
        point.x = std::clamp<LONG>(x, 0, std::max<LONG>(0, client.right - 1));
        point.y = std::clamp<LONG>(y, 0, std::max<LONG>(0, client.bottom - 1));
    }
    return point;
}

void enqueueMouse(HWND window, UINT message, WPARAM wParam, int x, int y)
{
    POINT client = clientPointOf(window, x, y);
    POINT origin = clientOrigin(window);
    // The pointer never leaves a clip rectangle on the desktop; one placed
    // absolutely (a tablet, a warp) past its edge is read on the edge.
    POINT screen = clampToClip(POINT { client.x + origin.x, client.y + origin.y });
    // Recomputed from the clamped point so that lParam and pt name the same place. The WORD casts
    // below keep the low 16 bits: x -5 travels as 0xFFFB and has to be sign-extended by the
    // reader.
    client = POINT { screen.x - origin.x, screen.y - origin.y };
    MSG msg = makeMessage(window, message, wParam, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    msg.pt = screen;
    enqueue(msg);
}

WPARAM mouseKeyFlags(Uint32 buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    if (state().asyncKeyDown[VK_SHIFT])
        flags |= MK_SHIFT;
    if (state().asyncKeyDown[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

void translateKey(const SDL_KeyboardEvent& key)
{
    HWND window = targetOf(key.windowID);
    int virtualKey = virtualKeyOf(key.keysym.scancode);
    if (!window || virtualKey == 0)
        return;
    bool down = key.type == SDL_KEYDOWN;
    bool extended = false;
    int scanCode = setOneScanCodeOf(key.keysym.scancode, &extended);
    // Alt alone (not as AltGr, which also holds Control) makes keys system keys, and so does F10.
    bool alt = (key.keysym.mod & KMOD_ALT) && !(key.keysym.mod & KMOD_CTRL);
    // Alt is also recognised by its own key code, because the modifier bits may no longer include
    // it when it is released.
    bool system = alt || virtualKey == VK_F10 || (virtualKey == VK_MENU && !(key.keysym.mod & KMOD_CTRL));
    // Bits 0 to 15 hold a repeat count of 1, bits from 16 the scan code, 24 the extended flag, 29
    // Alt, 30 that the key was down before, 31 the release. Releasing a key with scan code 0x1E,
    // without Alt, gives 0xC01E0001.
    uint32_t lParam = 1u | (static_cast<uint32_t>(scanCode) << 16);
    if (extended)
        lParam |= 1u << 24;
    if (alt)
        lParam |= 1u << 29;
    if (!down)
        lParam |= (1u << 30) | (1u << 31);
    else if (key.repeat)
        lParam |= 1u << 30;
    auto& layer = state();
    layer.asyncKeyDown[virtualKey] = down;
    // Only presses count, since SDL's text event follows the press and translateText uses this
    // flag to choose between WM_SYSCHAR and WM_CHAR.
    if (down)
        layer.lastKeyWasSystem = system;
    UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    enqueue(makeMessage(window, message, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(static_cast<int32_t>(lParam))));
}

void translateText(const SDL_TextInputEvent& text)
{
    HWND window = targetOf(text.windowID);
    if (!window)
        return;
    UINT message = state().lastKeyWasSystem ? WM_SYSCHAR : WM_CHAR;
    for (uint32_t value : codePointsOf(text.text)) {
        // Beyond 16 bits a character goes out as a surrogate pair, high half first: U+1F600 less
        // 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
        if (value >= 0x10000) {
            value -= 0x10000;
            enqueue(makeMessage(window, message, 0xD800 + (value >> 10), 1));
            enqueue(makeMessage(window, message, 0xDC00 + (value & 0x3FF), 1));
        } else {
            enqueue(makeMessage(window, message, value, 1));
        }
    }
}

void translateButton(const SDL_MouseButtonEvent& button)
{
    HWND window = targetOf(button.windowID);
    if (!window || button.which == SDL_TOUCH_MOUSEID)
        return;
    // Ordered by SDL's button numbers, in which the middle button precedes the right one. The
    // arithmetic below relies on each button's DOWN, UP and DBLCLK being consecutive values.
    static constexpr UINT kDown[] = { WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN };
    if (button.button < SDL_BUTTON_LEFT || button.button > SDL_BUTTON_RIGHT)
        return;
    UINT down = kDown[button.button - SDL_BUTTON_LEFT];
    UINT message = down + 1; // the button's UP message
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        // Every second press of a series is the double click, as the
        // desktop system counts them: DOWN, UP, DBLCLK, UP.
        bool doubleClick = (window->classStyle & CS_DBLCLKS) && button.clicks >= 2 && button.clicks % 2 == 0;
        message = doubleClick ? down + 2 : down;
    }
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    Uint32 mask = SDL_BUTTON(button.button);
    // The button's own bit is forced, so that a press message includes its button and a release
    // message leaves it out, whatever SDL's current state says.
    buttons = button.type == SDL_MOUSEBUTTONDOWN ? (buttons | mask) : (buttons & ~mask);
    enqueueMouse(window, message, mouseKeyFlags(buttons), button.x, button.y);
}

void translateWindowEvent(const SDL_WindowEvent& event)
{
    HWND window = findWindowBySdlId(event.windowID);
    if (!window)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        enqueue(makeMessage(window, kActivationChange, 1, 0));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        enqueue(makeMessage(window, kActivationChange, 0, 0));
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // The pointer left the client area: over the frame, as far as the
        // window can tell.
        enqueue(makeMessage(window, WM_NCMOUSEMOVE, 2, 0));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        enqueue(makeMessage(window, WM_CLOSE, 0, 0));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window->minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        window->minimised = false;
        window->visible = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        window->visible = false;
        break;
    default:
        break;
    }
}

// Runs for removed messages only, which makes GetKeyState agree with the message being handled
// even if the key has since been let go. The mask keeps the index within 0 to 255.
void takeMessage(const MSG& msg)
{
    auto& layer = state();
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        layer.keyDown[msg.wParam & 0xFF] = true;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        layer.keyDown[msg.wParam & 0xFF] = false;
        break;
    default:
        if ((msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL) || msg.message == WM_NCMOUSEMOVE)
            layer.cursorScreen = msg.pt;
        break;
    }
}

bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && msg.hwnd != window)
        return false;
    // Both bounds 0 means no filter. A range that does not cover 0x7FF0 also holds back
    // kActivationChange, so activation then waits for a call that lets it through.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}
} // namespace

void enqueue(const MSG& msg, bool atFront)
{
    auto& layer = state();
    std::lock_guard<std::mutex> guard(layer.queueLock);
    if (atFront)
        layer.queue.push_front(msg);
    else
        layer.queue.push_back(msg);
}

void translateSdlEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        translateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        if (HWND window = targetOf(event.motion.windowID); window && event.motion.which != SDL_TOUCH_MOUSEID)
            enqueueMouse(window, WM_MOUSEMOVE, mouseKeyFlags(event.motion.state), event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        if (HWND window = targetOf(event.wheel.windowID)) {
            // SDL negates y under a flipped direction, and negating it again gives the usual sign.
            // One notch of -1 makes a delta of -120, stored as 0xFF88 in the high word.
            int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (notches == 0)
                break;
            int16_t delta = static_cast<int16_t>(notches * WHEEL_DELTA);
            POINT at = state().cursorScreen;
            MSG msg = makeMessage(window, WM_MOUSEWHEEL,
                                  MAKEWPARAM(static_cast<WORD>(mouseKeyFlags(SDL_GetMouseState(nullptr, nullptr))),
                                             static_cast<WORD>(delta)),
                                  MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
            enqueue(msg);
        }
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_QUIT:
        // A quit request becomes WM_CLOSE for the first window rather than WM_QUIT, so that its
        // procedure can still decide what happens.
        if (!state().windows.empty())
            enqueue(makeMessage(state().windows.front(), WM_CLOSE, 0, 0));
        break;
    default:
        break;
    }
}

void pumpSdlEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translateSdlEvent(event);
}

namespace testing {
void pumpSdlEvents()
{
    // The qualifier matters: unqualified, the name would find this function and recurse without
    // end.
    win32::pumpSdlEvents();
}

void setDefWindowProcObserver(std::function<void(HWND, UINT, WPARAM, LPARAM)> observer)
{
    gDefWindowProcObserver = std::move(observer);
}
} // namespace testing

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    pumpSdlEvents();
    auto& layer = state();
    MSG found;
    {
        std::lock_guard<std::mutex> guard(layer.queueLock);
        auto it = std::find_if(layer.queue.begin(), layer.queue.end(),
                               [&](const MSG& m) { return matches(m, window, filterMin, filterMax); });
        if (it == layer.queue.end()) {
            // The quit message comes once the queue has nothing else for the thread.
            if (window || !layer.quitPosted)
                return FALSE;
            // Quit is a flag rather than a queued message: it is reported when no queued message
            // matches, whatever the filter range. Peeking without PM_REMOVE leaves it raised for
            // the next call.
            found = MSG { nullptr, WM_QUIT, static_cast<WPARAM>(layer.quitCode), 0, SDL_GetTicks(), {} };
            if (removeFlags & PM_REMOVE)
                layer.quitPosted = false;
        } else {
            found = *it;
            if (removeFlags & PM_REMOVE)
                layer.queue.erase(it);
        }
    }
    // Merely peeking must not move the key table or the cursor. takeMessage touches neither the
    // queue nor the quit flag, so it can run after the lock is released.
    if (removeFlags & PM_REMOVE)
        takeMessage(found);
    if (msg)
        *msg = found;
    return TRUE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    MSG taken;
    while (!PeekMessageW(&taken, window, filterMin, filterMax, PM_REMOVE)) {
        SDL_Event event;
        // enqueue on another thread does not wake SDL's wait, so the 50 ms limit is what gets a
        // posted message noticed. The event returned here has left SDL's queue and would be lost
        // if it were not translated now.
        if (SDL_WaitEventTimeout(&event, 50))
            translateSdlEvent(event);
    }
    if (msg)
        *msg = taken;
    return taken.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    // Printable characters arrive as SDL text; control characters are made
    // here, right behind their key message.
    WPARAM character = 0;
    switch (msg->wParam) {
    case VK_BACK: character = 8; break;
    case VK_TAB: character = 9; break;
    case VK_RETURN: character = 13; break;
    case VK_ESCAPE: character = 27; break;
    default:
        // Control with a letter types the letter's control character (1 to 26);
        // with Alt as well it is AltGr, whose characters come as text.
        if (msg->wParam >= 'A' && msg->wParam <= 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
            // 'C' is 67, so Control+C gives 67 - 65 + 1 = 3.
            character = msg->wParam - 'A' + 1;
            break;
        }
        return FALSE;
    }
    MSG charMessage = *msg;
    charMessage.message = WM_CHAR;
    charMessage.wParam = character;
    // Put at the front so that the character precedes input already waiting; at the back, fast
    // typing would arrive out of order.
    enqueue(charMessage, true);
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure runs at once on the calling thread, past the queue. A message whose window was
    // destroyed in the meantime ends here with 0.
    if (!IsWindow(window) || !window->procedure)
        return 0;
    return window->procedure(window, message, wParam, lParam);
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == kActivationChange) {
        // Losing focus counts only for the window still in the foreground: when focus goes from
        // one window to another and the gain is dispatched first, the late loss must not clear the
        // new foreground window.
        if (msg->wParam)
            setForeground(msg->hwnd);
        else if (state().foreground == msg->hwnd)
            setForeground(nullptr);
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    enqueue(makeMessage(window, message, wParam, lParam));
    return true;
}

void PostQuitMessage(int exitCode)
{
    auto& layer = state();
    std::lock_guard<std::mutex> guard(layer.queueLock);
    layer.quitPosted = true;
    layer.quitCode = exitCode;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (gDefWindowProcObserver)
        gDefWindowProcObserver(window, message, wParam, lParam);
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETICON:
        return setWindowIcon(window, wParam, reinterpret_cast<HICON>(lParam));
    case WM_RBUTTONUP: {
        POINT at = state().cursorScreen;
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        return 0;
    }
    case WM_SYSKEYUP:
        // Releasing Alt or F10 opens the window menu unless the window declines.
        if (wParam == VK_MENU || wParam == VK_F10)
            SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCOMMAND:
        // 1: the screen saver may start; the window has no menu to open.
        return (wParam & 0xFFF0) == SC_SCREENSAVE ? 1 : 0;
    default:
        return 0;
    }
}

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    // The entries are copied, so the caller's array need not outlive the call; the table itself
    // lives until DestroyAcceleratorTable deletes it.
    return new AcceleratorTable { std::vector<ACCEL>(entries, entries + count) };
}

bool DestroyAcceleratorTable(HACCEL table)
{
    delete table;
    return table != nullptr;
}

int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* msg)
{
    if (!table || !msg || !IsWindow(window) || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return 0;
    // Alt is read from bit 29 of the message, as translateKey set it, while Shift and Control come
    // from the key state as of the last message taken.
    bool alt = (static_cast<uint32_t>(msg->lParam) >> 29) & 1;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    for (const ACCEL& entry : table->entries) {
        if (!(entry.fVirt & FVIRTKEY) || entry.key != msg->wParam)
            continue;
        // Modifiers must match exactly: Control+Shift+S does not trigger an entry for S with
        // FCONTROL alone. The first matching entry wins.
        if (((entry.fVirt & FALT) != 0) != alt || ((entry.fVirt & FSHIFT) != 0) != shift
            || ((entry.fVirt & FCONTROL) != 0) != control)
            continue;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}

int16_t GetKeyState(int virtualKey)
{
    // 0x8000 as a signed 16-bit value is -32768, which is why callers test for less than 0. Codes
    // outside 0 to 255 read as not pressed.
    return virtualKey >= 0 && virtualKey < 256 && state().keyDown[virtualKey] ? static_cast<int16_t>(0x8000) : 0;
}

int16_t GetAsyncKeyState(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < 256 && state().asyncKeyDown[virtualKey] ? static_cast<int16_t>(0x8000) : 0;
}

} // namespace platform::win32
