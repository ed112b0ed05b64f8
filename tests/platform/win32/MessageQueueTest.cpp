// The message layer on its own: a bare window class whose procedure records
// what it receives, fed by SDL events.

#include "platform/win32/Win32Api.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace platform::win32;

namespace {

// Global because a window procedure is a plain function with no test object to write to. It
// outlives each test, so whoever reads it clears it first.
std::vector<MSG> gReceived;

// Records before handing on to the default procedure, so a message sent from inside that call
// lands after the one that caused it. Time and point are left zero; tests compare only the message
// and its parameters.
LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    gReceived.push_back(MSG { window, message, wParam, lParam, 0, {} });
    return DefWindowProcW(window, message, wParam, lParam);
}

// Gives each test a fresh window and an empty record. Tests push SDL events or post messages, then
// either read one message themselves or let drain() run the whole loop into gReceived.
class MessageQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.lpszClassName = L"k3-queue-test";
        // Clears away a class of the same name that may still be registered, which would make the
        // registration below fail. Normally there is none, so the result is ignored.
        UnregisterClassW(windowClass.lpszClassName, nullptr);
        ASSERT_TRUE(RegisterClassExW(&windowClass));
        window = CreateWindowExW(0, windowClass.lpszClassName, L"queue", WS_CAPTION, 0, 0, 320, 240, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // SDL events name their window by this id; without it the pushed events would not be tied
        // to the window under test.
        sdlId = SDL_GetWindowID(static_cast<SDL_Window*>(nativeWindowOf(window)));
        accelerators = CreateAcceleratorTableW(entries, 2);
        // Creating the window may queue messages of its own. They are pumped through first and
        // then forgotten, so a test sees only what it caused.
        drain();
        gReceived.clear();
    }

    void TearDown() override
    {
        DestroyAcceleratorTable(accelerators);
        // The window goes before its class, since Win32 does not unregister a class that still has
        // windows.
        DestroyWindow(window);
        UnregisterClassW(L"k3-queue-test", nullptr);
    }

    // Only queues the event; nothing reaches gReceived until the queue is read. The modifiers
    // travel in the event itself, so a test can claim Alt is held without pressing an Alt key
    // first.
    void key(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event event {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = sdlId;
        event.key.repeat = repeat;
        event.key.keysym.scancode = code;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    // The loop a window runs: accelerators first, then translation and dispatch.
    void drain()
    {
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            // A key taken as an accelerator has already become a command. Going on to translate
            // and dispatch it would deliver the same key press twice.
            if (TranslateAcceleratorW(window, accelerators, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    std::vector<UINT> messages() const
    {
        std::vector<UINT> out;
        for (const MSG& msg : gReceived)
            out.push_back(msg.message);
        return out;
    }

    // Both entries give command 1024. Enter requires Alt; F10 carries no modifier flag, so it must
    // match only when no modifier is held.
    const ACCEL entries[2] = { { FALT | FNOINVERT | FVIRTKEY, VK_RETURN, 1024 }, { FVIRTKEY, VK_F10, 1024 } };
    HWND window = nullptr;
    HACCEL accelerators = nullptr;
    Uint32 sdlId = 0;
};

// The low 16 bits of lParam are the repeat count, bits 16 to 23 the scan code, bit 24 the extended
// flag, bit 30 the previous state and bit 31 the release. So 0xC01E0001 is count 1, scan code
// 0x1E, previously down, now released. Left arrow and keypad 4 share scan code 0x4B and differ
// only in bit 24.
TEST_F(MessageQueue, KeyMessagesCarryTheirScanCodeAndFlags)
{
    struct Case {
        SDL_Scancode code;
        bool down;
        Uint8 repeat;
        UINT message;
        WPARAM virtualKey;
        uint32_t lParam;
    } cases[] = {
        { SDL_SCANCODE_A, true, 0, WM_KEYDOWN, 'A', 0x001E0001u },
        { SDL_SCANCODE_A, true, 1, WM_KEYDOWN, 'A', 0x401E0001u },  // held: previous state down
        { SDL_SCANCODE_A, false, 0, WM_KEYUP, 'A', 0xC01E0001u },
        { SDL_SCANCODE_LEFT, true, 0, WM_KEYDOWN, VK_LEFT, 0x014B0001u }, // extended key
        { SDL_SCANCODE_KP_4, true, 0, WM_KEYDOWN, VK_NUMPAD0 + 4, 0x004B0001u },
        { SDL_SCANCODE_RCTRL, true, 0, WM_KEYDOWN, VK_CONTROL, 0x011D0001u },
        { SDL_SCANCODE_F10, true, 0, WM_SYSKEYDOWN, VK_F10, 0x00440001u },
        { SDL_SCANCODE_SEMICOLON, true, 0, WM_KEYDOWN, VK_OEM_1, 0x00270001u },
    };
    for (const Case& c : cases) {
        gReceived.clear();
        key(c.code, c.down, KMOD_NONE, c.repeat);
        MSG msg;
        // Read straight from the queue rather than through drain(), because F10 is an accelerator
        // there and would be turned into a command before its key message could be checked.
        ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, c.message) << c.code;
        EXPECT_EQ(msg.wParam, c.virtualKey) << c.code;
        EXPECT_EQ(static_cast<uint32_t>(msg.lParam), c.lParam) << c.code;
        drain();
    }
    // The table presses right Control and never releases it, so the key still counts as down: the
    // top bit of the 16-bit state is set, which makes it negative. After the release the whole
    // state must be zero, the low toggle bit included.
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    key(SDL_SCANCODE_RCTRL, false);
    drain();
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

// Typed text arrives as UTF-8; whatever the bytes, the window only ever sees
// characters: one U+FFFD per bad sequence, never a NUL or a lone surrogate.
TEST_F(MessageQueue, TypedTextBecomesCharactersAndBadBytesBecomeReplacements)
{
    // The pair is worked out from U+1F600: less 0x10000 it is 0xF600, whose upper ten bits 0x3D
    // give 0xD83D and lower ten 0x200 give 0xDE00. Two encoded surrogates in a row stay two
    // replacements and are not joined into such a pair.
    const struct {
        const char* text;
        std::vector<WPARAM> characters;
    } cases[] = {
        { "a\xC3\xA9", { 'a', 0xE9 } },
        { "\xF0\x9F\x98\x80", { 0xD83D, 0xDE00 } },          // a pair for a character above U+FFFF
        { "\xC0\x80x", { 0xFFFD, 'x' } },                     // an overlong NUL
        { "\xE0\x80\xAF", { 0xFFFD } },                      // an overlong '/'
        { "\xED\xA0\x80\xED\xB0\x80", { 0xFFFD, 0xFFFD } }, // encoded surrogates
        { "\xF4\x90\x80\x80", { 0xFFFD } },                 // above U+10FFFF
        { "\xF8\x88\x80\x80\x80", { 0xFFFD } },
        { "\xE2\x82", { 0xFFFD } },                           // cut short
        { "\x80\x80y", { 0xFFFD, 'y' } },                     // stray continuation bytes
    };
    for (const auto& c : cases) {
        gReceived.clear();
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = sdlId;
        std::snprintf(event.text.text, sizeof(event.text.text), "%s", c.text);
        SDL_PushEvent(&event);
        drain();
        std::vector<WPARAM> characters;
        // Other messages may be recorded alongside the text, so only the character messages are
        // compared, in their order of arrival.
        for (const MSG& msg : gReceived)
            if (msg.message == WM_CHAR)
                characters.push_back(msg.wParam);
        EXPECT_EQ(characters, c.characters) << ::testing::PrintToString(std::string(c.text));
    }
}

TEST_F(MessageQueue, AcceleratorsMatchTheirModifiersExactly)
{
    key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    key(SDL_SCANCODE_RETURN, true, KMOD_LCTRL);      // Control+Enter: no entry
    key(SDL_SCANCODE_RETURN, false, KMOD_LCTRL);
    key(SDL_SCANCODE_F10, true, KMOD_LCTRL);         // F10 wants no modifier
    key(SDL_SCANCODE_F10, false, KMOD_LCTRL);
    key(SDL_SCANCODE_LCTRL, false);
    key(SDL_SCANCODE_RETURN, true, KMOD_LALT);       // Alt+Enter
    drain();
    int commands = 0;
    // The command id is the low word of wParam; Win32 sets the high word to 1 for an accelerator,
    // so comparing the whole value would miss it.
    for (const MSG& msg : gReceived)
        commands += msg.message == WM_COMMAND && LOWORD(msg.wParam) == 1024;
    EXPECT_EQ(commands, 1);
    // The Alt+Enter press was consumed by the table, so no key message follows the command.
    EXPECT_EQ(gReceived.back().message, WM_COMMAND);
}

TEST_F(MessageQueue, QuitComesAfterEverythingElseAndOnlyToThreadWideReads)
{
    // Quit is posted first on purpose: the command posted after it must still be read before it.
    PostQuitMessage(3);
    PostMessageW(window, WM_COMMAND, 7, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_COMMAND);
    EXPECT_FALSE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE)); // a window's own read never sees it
    // GetMessage returns false exactly when it takes out the quit message, whose wParam is the
    // exit code given to PostQuitMessage.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)); // once only
}

TEST_F(MessageQueue, DestroyingSendsDestroyAndDropsPendingMessages)
{
    PostMessageW(window, WM_COMMAND, 1, 0);
    ASSERT_TRUE(DestroyWindow(window));
    // The destroy message is sent straight to the procedure, without a read of the queue. The
    // command posted earlier is absent here, and the thread-wide read below shows it is no longer
    // waiting either.
    EXPECT_EQ(messages(), (std::vector<UINT> { WM_DESTROY }));
    EXPECT_FALSE(IsWindow(window));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // Keeps TearDown from passing on the handle of a window already destroyed.
    window = nullptr;
}

} // namespace

namespace {

// The class cursor the application takes away so that it alone sets the
// cursor: the call hands back the class's cursor and the class keeps none.
// An emulated display mode smaller than the screen, of another shape: the
// window covers the whole screen while the picture sits unscaled in its
// top-left corner, and the pointer has to read where the picture is.
TEST(EmulatedDisplayMode, PointerReadsOnThePictureAndStopsAtItsEdges)
{
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.lpszClassName = L"k3-emulated-mode-test";
    ASSERT_TRUE(RegisterClassExW(&windowClass));
    DEVMODEW mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 400;
    // The mode has to be in force before the window is made and shown, so that its 640 x 400 is
    // taken as the full size of the mode.
    ASSERT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"mode", WS_POPUP, 0, 0, 640, 400, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    SDL_Window* sdl = static_cast<SDL_Window*>(nativeWindowOf(window));
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(sdl, &sdlWidth, &sdlHeight);
    // The shapes are compared by cross-multiplying, which avoids rounding. A 1280x1024 screen
    // passes (512000 against 655360); a 1280x800 one has the mode's own 8:5 shape (512000 on both
    // sides) and stops the test.
    ASSERT_TRUE(sdlWidth > 640 && sdlHeight > 400 && sdlWidth * 400 != sdlHeight * 640)
        << "the screen behind the mode: " << sdlWidth << "x" << sdlHeight;
    struct Case {
        int x, y;
        LONG clientX, clientY;
    };
    // Points on the picture must read unchanged, with no scaling by the screen's size. A point
    // past it is held at the last pixel, one less than the width and height: 639, 399.
    const Case cases[] = {
        { 320, 200, 320, 200 },                    // the picture's centre
        { 639, 10, 639, 10 },                      // its right edge
        { sdlWidth - 1, sdlHeight - 1, 639, 399 }, // beyond it, bottom right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        SDL_Event press {};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.windowID = SDL_GetWindowID(sdl);
        press.button.button = SDL_BUTTON_LEFT;
        press.button.clicks = 1;
        press.button.x = c.x;
        press.button.y = c.y;
        SDL_PushEvent(&press);
        // Cleared after the push but before the reads, which drops what was recorded while the
        // window was made and shown. Messages still queued may come first, so the checks below
        // look at the last one.
        gReceived.clear();
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        ASSERT_FALSE(gReceived.empty());
        EXPECT_EQ(gReceived.back().message, UINT(WM_LBUTTONDOWN));
        EXPECT_EQ(LOWORD(gReceived.back().lParam), c.clientX);
        EXPECT_EQ(HIWORD(gReceived.back().lParam), c.clientY);
        POINT cursor;
        // The polled cursor position must agree with the one the click carried. It is in screen
        // coordinates and is converted back before comparing.
        ASSERT_TRUE(GetCursorPos(&cursor));
        ASSERT_TRUE(ScreenToClient(window, &cursor));
        EXPECT_EQ(cursor.x, c.clientX);
        EXPECT_EQ(cursor.y, c.clientY);
    }
    DestroyWindow(window);
    // A null mode returns to the screen's own settings; left in place, the small mode would carry
    // over into later tests.
    ChangeDisplaySettingsW(nullptr, 0);
    UnregisterClassW(windowClass.lpszClassName, nullptr);
}

TEST(WindowClassCursor, SetClassLongPtrReplacesTheClassCursor)
{
    int token = 0;
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    // The address of a local serves as the cursor handle, because the test only compares its
    // value.
    windowClass.hCursor = &token;
    windowClass.lpszClassName = L"k3-class-cursor-test";
    ASSERT_TRUE(RegisterClassExW(&windowClass));
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"cursor", WS_CAPTION, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The call returns the value it replaces. The class is then read back by name to show that the
    // change belongs to the class and not just to this window.
    EXPECT_EQ(SetClassLongPtrW(window, GCLP_HCURSOR, 0), reinterpret_cast<uintptr_t>(&token));
    WNDCLASSEXW after;
    ASSERT_TRUE(GetClassInfoExW(nullptr, windowClass.lpszClassName, &after));
    EXPECT_EQ(after.hCursor, nullptr);
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, nullptr);
}

} // namespace
