// Real SDL events pushed through the window layer and the shared window
// procedure, compared with the engine events they must become.

#include "tests/support/SdlEvents.h"
#include "engine/system/KInput.h"
#include "engine/system/KMiscTools.h"
#include "engine/window/KTouchEmulation.h"
#include "platform/system/SystemClock.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/TestWindow.h"
#include "tests/support/WaitFor.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace w32 = platform::win32;

// POSIX leaves this declaration to the program. The last test hands it to posix_spawn so that the
// probe runs with this process's environment.
extern char** environ;

namespace {

// The recorders below are plain functions without a user pointer, so what they collect, and the
// switches that make them refuse, live at file scope. SetUp resets all of it, because it outlasts
// each fixture.
std::vector<EngineEvent> gEvents;
std::vector<w32::UINT> gHookMessages;
std::vector<w32::WPARAM> gCommands;
bool gRefuseKeyDown = false;
// The idle value is -1, which is no type the tests expect, so recordEvent accepts everything until
// a test sets a real type.
int gRefuseEventType = -1;

// The event is copied before the answer is chosen, so a refused event still appears in gEvents.
// With type 2 refused, a right click records { 3, 2 }: the 2 is there, and what would have
// followed it is not.
bool recordEvent(EngineEvent* event)
{
    gEvents.push_back(*event);
    return event->type != gRefuseEventType;
}

// Sees raw window messages, where recordEvent sees the engine events made from them. A false
// answer refuses the message, and only WM_KEYDOWN can be refused here.
bool recordHook(w32::HWND, w32::UINT message, w32::WPARAM wParam, w32::LPARAM)
{
    gHookMessages.push_back(message);
    // WM_COMMAND carries the command's number in the low word of wParam; the high word tells where
    // it came from and is dropped.
    if (message == w32::WM_COMMAND)
        gCommands.push_back(w32::LOWORD(wParam));
    return !(gRefuseKeyDown && message == w32::WM_KEYDOWN);
}

// Each test queues SDL events with the helpers below and then calls processEvents, which turns
// them into window messages; nothing is recorded before that pump. The hook records the messages
// and the callback the engine events. The expected lists hold type numbers: 1 move, 2 button up, 3
// button down, 5 early character, 6 key down, 7 key up, 8 double click, 11 wheel, 12 context menu,
// 13 focus gained, 14 focus lost, 50 character, 100 touch.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        gEvents.clear();
        gHookMessages.clear();
        gCommands.clear();
        gRefuseKeyDown = false;
        gRefuseEventType = -1;
        ASSERT_TRUE(window.openWindow(800, 600, 32, true, "events", 0));
        window.setEventCallback(recordEvent);
        window.setMessageHook(recordHook);
        // Pushed events name their window by SDL's id, so it is looked up from the native window
        // behind the handle. SDL_GetWindowID answers 0 on failure, hence the check that follows.
        sdlId = SDL_GetWindowID(static_cast<SDL_Window*>(w32::nativeWindowOf(window.getWindowHandle())));
        ASSERT_NE(sdlId, 0u);
        // Handles whatever opening the window has queued. Without this pump and the clearing after
        // it, those events would stand ahead of a test's own and shift every index it checks.
        window.processEvents();
        gEvents.clear();
        gHookMessages.clear();
    }

    void TearDown() override
    {
        // The observers set by the tests hold a reference to a vector local to the test body. That
        // vector is gone by now, while the window is destroyed only after TearDown and may still
        // send messages.
        w32::testing::setDefWindowProcObserver(nullptr);
        // The hidden state belongs to free functions and not to the window, so it would carry over
        // into the next test.
        if (isSystemCursorHidden())
            showSystemCursor();
    }

    // SDL_PushEvent copies the event and answers 1 when it was queued, 0 when a filter dropped it
    // and a negative number on error. A failed ASSERT leaves only this helper; the test itself
    // runs on.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void key(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE) { push(k3test::keyEvent(sdlId, code, down, mod)); }

    void text(const char* utf8) { push(k3test::textEvent(sdlId, utf8)); }

    void motion(int x, int y) { push(k3test::motionEvent(sdlId, x, y)); }

    // The last argument is SDL's click count. It is what makes a press a double click here, as no
    // time passes between the pushed events.
    void button(Uint8 which, bool down, int x, int y, Uint8 clicks = 1)
    {
        push(k3test::buttonEvent(sdlId, which, down, x, y, clicks));
    }

    void windowEvent(SDL_WindowEventID id)
    {
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdlId;
        event.window.event = id;
        push(event);
    }

    void wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) { push(k3test::wheelEvent(sdlId, y, direction)); }

    // The cursor's display counter, read without changing it.
    static int cursorCounter()
    {
        // ShowCursor answers the counter after its change, and the cursor shows from 0 upwards.
        // With the counter at -1, TRUE gives 0, FALSE puts it back to -1, and the result is 0 - 1
        // = -1.
        int after = w32::ShowCursor(w32::TRUE);
        w32::ShowCursor(w32::FALSE);
        return after - 1;
    }

    TestWindow window;
    Uint32 sdlId = 0;
};

// A press with click count 2 becomes two events, a plain press (3) and then the double click (8).
// The full run is move, press, release, press, double click, release, press, so indices 3 and 4
// are the pair made from one SDL event.
TEST_F(WindowEvents, DoubleClickIsAPressThenADoubleClickAtOnePlace)
{
    motion(100, 50);
    button(SDL_BUTTON_LEFT, true, 100, 50, 1);
    button(SDL_BUTTON_LEFT, false, 100, 50, 1);
    button(SDL_BUTTON_LEFT, true, 100, 50, 2);
    button(SDL_BUTTON_LEFT, false, 100, 50, 2);
    button(SDL_BUTTON_LEFT, true, 100, 50, 3); // a third click starts over
    window.processEvents();
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 1, 3, 2, 3, 8, 2, 3 }));
    const EngineEvent& press = gEvents[3];
    const EngineEvent& doubleClick = gEvents[4];
    EXPECT_EQ(press.button, 1);
    EXPECT_EQ(doubleClick.button, 1);
    EXPECT_EQ(doubleClick.message, w32::WM_LBUTTONDBLCLK);
    EXPECT_EQ(press.message, w32::WM_LBUTTONDBLCLK); // the copy ahead of it
    for (const EngineEvent& event : gEvents) {
        EXPECT_EQ(event.x, 100);
        EXPECT_EQ(event.y, 50);
        EXPECT_EQ(event.keyIndex, 100);
    }
}

TEST_F(WindowEvents, RightClickAndMiddleButtons)
{
    button(SDL_BUTTON_RIGHT, true, 10, 10);
    button(SDL_BUTTON_RIGHT, false, 10, 10);
    button(SDL_BUTTON_MIDDLE, true, 10, 10);
    button(SDL_BUTTON_MIDDLE, false, 10, 10);
    window.processEvents();
    // Releasing the right button also asks for the context menu.
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 3, 2, 12, 3, 2 }));
    EXPECT_EQ(gEvents[0].button, 2);
    // Index 3 and not 2: the context menu event from the right button's release sits between the
    // two clicks.
    EXPECT_EQ(gEvents[3].button, 3);
}

// SDL reports the key and its text as separate events, so the text is pushed between A's press and
// its release. It yields two events, the early character (5) and the character (50). keyCode
// changes its meaning with the type: a scan code on key down, the character in the early event and
// the virtual key on key up.
TEST_F(WindowEvents, TypedCapitalA)
{
    key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    key(SDL_SCANCODE_A, true, KMOD_LSHIFT);
    text("A");
    key(SDL_SCANCODE_A, false, KMOD_LSHIFT);
    key(SDL_SCANCODE_LSHIFT, false);
    window.processEvents();
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 6, 6, 5, 50, 7, 7 }));
    EXPECT_EQ(gEvents[0].virtualKey, 16);
    EXPECT_EQ(gEvents[0].keyIndex, 6);
    EXPECT_EQ(gEvents[0].keyCode, 0x2A);
    const EngineEvent& down = gEvents[1];
    EXPECT_EQ(down.virtualKey, 65);
    EXPECT_EQ(down.keyIndex, 25);
    EXPECT_EQ(down.keyCode, 30);
    // Bits 16 to 23 of a key message's lParam hold the scan code, so the raw message has to agree
    // with keyCode.
    EXPECT_EQ((down.lParam >> 16) & 0xFF, 30);
    const EngineEvent& early = gEvents[2];
    EXPECT_EQ(early.keyCode, 65);
    EXPECT_EQ(early.x, 0);
    EXPECT_EQ(early.y, 0);
    EXPECT_EQ(early.message, 0u);
    EXPECT_EQ(gEvents[3].character, 65);
    EXPECT_EQ(gEvents[3].message, w32::WM_CHAR);
    EXPECT_EQ(gEvents[4].keyCode, 65); // key up: the virtual key's low byte
    EXPECT_EQ(gEvents[4].keyIndex, 25);
}

TEST_F(WindowEvents, CharactersOutsideLatinOneComeWithoutTheEarlyEvent)
{
    struct Case {
        const char* utf8;
        std::vector<int> units;
    } cases[] = {
        { "\xD0\x96", { 0x0416 } },                  // a Cyrillic letter
        { "\xC3\xA9", { 0xE9 } },                    // below 256: early event too
        { "\xF0\x9F\x98\x80", { 0xD83D, 0xDE00 } },  // outside the BMP: a surrogate pair
    };
    // The expected sizes follow from the units: 0x0416 gives one character event, 0xE9 gives an
    // early event and a character, and the surrogate pair gives two characters without an early
    // event.
    for (const Case& c : cases) {
        gEvents.clear();
        text(c.utf8);
        window.processEvents();
        std::vector<int> characters;
        for (const EngineEvent& event : gEvents) {
            if (event.type == kEventEarlyCharacter)
                EXPECT_EQ(event.keyCode, c.units[0] & 0xFF);
            else if (event.type == kEventCharacter)
                characters.push_back(event.character);
        }
        EXPECT_EQ(characters, c.units) << c.utf8;
        EXPECT_EQ(gEvents.size(), c.units.size() + (c.units[0] < 256 ? 1 : 0)) << c.utf8;
    }
}

// No text event is pushed here: these characters have to come from the key press alone. The early
// event and the character therefore stand between key down and key up.
TEST_F(WindowEvents, ControlKeysMakeTheirCharacters)
{
    struct Case {
        SDL_Scancode code;
        int virtualKey;
        int character;
        int scanCode;
    } cases[] = {
        { SDL_SCANCODE_BACKSPACE, 8, 8, 0x0E },
        { SDL_SCANCODE_TAB, 9, 9, 0x0F },
        { SDL_SCANCODE_RETURN, 13, 13, 0x1C },
        { SDL_SCANCODE_ESCAPE, 27, 27, 0x01 },
    };
    for (const Case& c : cases) {
        gEvents.clear();
        key(c.code, true);
        key(c.code, false);
        window.processEvents();
        ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 6, 5, 50, 7 })) << c.virtualKey;
        EXPECT_EQ(gEvents[0].virtualKey, c.virtualKey);
        EXPECT_EQ(gEvents[0].keyCode, c.scanCode);
        EXPECT_EQ(gEvents[2].character, c.character);
    }
    // Control+C types character 3.
    gEvents.clear();
    key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    key(SDL_SCANCODE_C, true, KMOD_LCTRL);
    key(SDL_SCANCODE_C, false, KMOD_LCTRL);
    key(SDL_SCANCODE_LCTRL, false);
    window.processEvents();
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 6, 6, 5, 50, 7, 7 }));
    // C is the third letter, and Control turns a letter into its place in the alphabet. Index 3 is
    // the character event, after two key downs and the early event.
    EXPECT_EQ(gEvents[3].character, 3);
}

// One notch is 120, and a flipped direction reverses the sign: y = 1 flipped gives -120, y = 2
// normal gives 240. The event and the polled getter must agree.
TEST_F(WindowEvents, WheelNotches)
{
    struct Case {
        int y;
        Uint32 direction;
        int delta;
    } cases[] = {
        { -1, SDL_MOUSEWHEEL_NORMAL, -120 },
        { 1, SDL_MOUSEWHEEL_NORMAL, 120 },
        { 1, SDL_MOUSEWHEEL_FLIPPED, -120 },
        { 2, SDL_MOUSEWHEEL_NORMAL, 240 },
    };
    for (const Case& c : cases) {
        gEvents.clear();
        wheel(c.y, c.direction);
        window.processEvents();
        ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 11 }));
        EXPECT_EQ(gEvents[0].wheelDelta, c.delta);
        EXPECT_EQ(getMouseWheelDelta(), c.delta);
    }
}

// A refusal by the hook keeps WM_KEYDOWN from becoming an engine event, yet the message still
// reaches the default procedure. A refusal by the event callback, in the next test, works the
// other way round.
TEST_F(WindowEvents, HookRefusingAKeyStopsTheEventButNotTheDefaultHandling)
{
    std::vector<w32::UINT> defaults;
    w32::testing::setDefWindowProcObserver([&](w32::HWND, w32::UINT message, w32::WPARAM, w32::LPARAM) {
        defaults.push_back(message);
    });
    gRefuseKeyDown = true;
    key(SDL_SCANCODE_B, true);
    key(SDL_SCANCODE_B, false);
    window.processEvents();
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 7 }));
    EXPECT_EQ(defaults, (std::vector<w32::UINT> { w32::WM_KEYDOWN, w32::WM_KEYUP }));
}

// The press is accepted and reaches the default procedure, while the refused release stops at the
// callback. The context menu request comes out of the default handling of that release, so type 12
// is missing here, unlike in the right click test above.
TEST_F(WindowEvents, CallbackRefusingAnEventEndsTheMessage)
{
    std::vector<w32::UINT> defaults;
    w32::testing::setDefWindowProcObserver([&](w32::HWND, w32::UINT message, w32::WPARAM, w32::LPARAM) {
        defaults.push_back(message);
    });
    gRefuseEventType = kEventButtonUp;
    button(SDL_BUTTON_RIGHT, true, 5, 5);
    button(SDL_BUTTON_RIGHT, false, 5, 5);
    window.processEvents();
    // No default handling of the release: no context menu.
    EXPECT_EQ(typesOf(gEvents), (std::vector<int> { 3, 2 }));
    EXPECT_EQ(defaults, (std::vector<w32::UINT> { w32::WM_RBUTTONDOWN }));
}

// The default procedure answers WM_CLOSE by destroying the window, so the message must not get
// there. It only sets the quit flag and answers 1, and the callback hears nothing of it.
TEST_F(WindowEvents, CloseAsksToQuitAndKeepsTheWindow)
{
    std::vector<w32::UINT> defaults;
    w32::testing::setDefWindowProcObserver([&](w32::HWND, w32::UINT message, w32::WPARAM, w32::LPARAM) {
        defaults.push_back(message);
    });
    EXPECT_FALSE(window.isQuitRequested());
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    window.processEvents();
    EXPECT_TRUE(window.isQuitRequested());
    EXPECT_TRUE(w32::IsWindow(window.getWindowHandle()));
    EXPECT_TRUE(gEvents.empty());
    EXPECT_TRUE(defaults.empty());
    EXPECT_EQ(w32::SendMessageW(window.getWindowHandle(), w32::WM_CLOSE, 0, 0), 1);
}

// Keys pressed with Alt, and F10, are system keys and make no engine events. Enter with Alt and
// F10 each turn into one WM_COMMAND, which the hook records in gCommands.
TEST_F(WindowEvents, AltEnterAndF10AreTheFullScreenCommand)
{
    key(SDL_SCANCODE_LALT, true, KMOD_LALT);
    key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    key(SDL_SCANCODE_LALT, false);
    key(SDL_SCANCODE_F10, true);
    key(SDL_SCANCODE_F10, false);
    key(SDL_SCANCODE_X, true, KMOD_LALT); // another Alt combination: a system key, no command
    window.processEvents();
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(gCommands, (std::vector<w32::WPARAM> { kFullScreenCommand, kFullScreenCommand }));
    int systemKeyDowns = 0;
    for (w32::UINT message : gHookMessages) {
        EXPECT_NE(message, w32::WM_KEYDOWN);
        // The comparison adds 1 for each match. Four keys go down, and two of them became
        // commands, which leaves two.
        systemKeyDowns += message == w32::WM_SYSKEYDOWN;
    }
    EXPECT_EQ(systemKeyDowns, 2); // Alt and Alt+X; Enter and F10 became commands
    // The window menu that Alt asks for is declined.
    EXPECT_EQ(w32::SendMessageW(window.getWindowHandle(), w32::WM_SYSCOMMAND, w32::SC_KEYMENU, 0), 0);
    EXPECT_EQ(w32::SendMessageW(window.getWindowHandle(), w32::WM_SYSCOMMAND, w32::SC_SCREENSAVE, 0), 0);
}

// The engine's wish to hide the cursor survives the loss of focus: the counter rises to 0 or more
// while the window is in the background and drops below 0 again on return, without a second call
// to hideSystemCursor.
TEST_F(WindowEvents, FocusLossAndGainInWindowedMode)
{
    hideSystemCursor();
    EXPECT_LT(cursorCounter(), 0);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window.processEvents();
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 14 }));
    EXPECT_FALSE(window.hasFocus());
    EXPECT_GE(cursorCounter(), 0); // the desktop gets its cursor back
    // This flag lets one flip pass without waiting; the next test relies on it.
    EXPECT_TRUE(window.skipWaitFlag());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window.processEvents();
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 14, 13 }));
    EXPECT_TRUE(window.hasFocus());
    EXPECT_LT(cursorCounter(), 0);
}

TEST_F(WindowEvents, FlipWaitsInTheBackgroundUntilTheWindowComesBack)
{
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window.processEvents();
    ASSERT_FALSE(window.hasFocus());
    // The first wait after a windowed focus loss is skipped: were either
    // flip to wait, it would wait for a focus that never comes back here.
    window.flipBackBuffer(true);
    // Passing false asks for no wait, so this flip returns even though the skip has been used up
    // by the one before.
    window.flipBackBuffer(false);
    Uint32 id = sdlId;
    // The flip must come back only after the focus did. The pause only
    // gives a flip that does not wait the time to show it; nothing is
    // measured, so a slow machine cannot fail the test.
    std::atomic<bool> focusSent { false };
    // The id is copied, so the thread touches nothing of the fixture. SDL_PushEvent may be called
    // from another thread.
    std::thread comeBack([id, &focusSent] {
        SDL_Delay(100);
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = id;
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        // Set before the push. In the other order the flip could see the event and return while
        // the flag was still false, and the check would fail without cause.
        focusSent = true;
        SDL_PushEvent(&event);
    });
    window.flipBackBuffer(true);
    // EXPECT and not ASSERT, because leaving the test here would destroy a thread that has not
    // been joined, which ends the program.
    EXPECT_TRUE(focusSent) << "the flip came back before the window had its focus";
    comeBack.join();
    EXPECT_TRUE(window.hasFocus());
    EXPECT_EQ(typesOf(gEvents), (std::vector<int> { 14, 13 }));
    // Waiting is not a frame: the timing starts again.
    EXPECT_DOUBLE_EQ(window.getFrameTime(), 16.666666666666668);
}

// Leaving the client area shows the cursor although the engine hid it, and the next motion inside
// hides it again. The first motion puts the mouse inside, so that the leave event has something to
// end.
TEST_F(WindowEvents, CursorOverTheFrameShowsUntilItComesBack)
{
    hideSystemCursor();
    motion(10, 10);
    windowEvent(SDL_WINDOWEVENT_LEAVE);
    window.processEvents();
    EXPECT_GE(cursorCounter(), 0);
    EXPECT_FALSE(window.isMouseInClientArea());
    motion(12, 10);
    window.processEvents();
    EXPECT_LT(cursorCounter(), 0);
    EXPECT_TRUE(window.isMouseInClientArea());
}

// waitMilliseconds is given no window, so the global one must be this fixture's. Called from
// another thread it leaves the key in the queue; called from here it pumps even for a wait of 0.
TEST_F(WindowEvents, PumpingWaitsOnlyPumpOnTheWindowsThread)
{
    ASSERT_EQ(getGameWindow(), &window);
    key(SDL_SCANCODE_C, true);
    std::thread other([] { waitMilliseconds(2, true); });
    other.join();
    EXPECT_TRUE(gEvents.empty());
    waitMilliseconds(0, true);
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 6 }));
}

TEST_F(WindowEvents, WarningBoxLeavesFullScreenAndShowsTheCursorMeanwhile)
{
    // Set directly and not through a toggle, so window.toggles holds only what the warning and the
    // later flip do: false for leaving full screen, true for returning.
    window.fullScreenFlag() = true;
    hideSystemCursor();
    showWarningMessage("Caption", "text");
    EXPECT_EQ(window.toggles, (std::vector<bool> { false }));
    EXPECT_TRUE(isSystemCursorHidden());
    EXPECT_EQ(window.flipBackBuffer(false), 1); // the next flip returns to full screen
    EXPECT_EQ(window.toggles, (std::vector<bool> { false, true }));
}

TEST_F(WindowEvents, TouchEmulationTurnsAClickIntoATouch)
{
    ktesting::resetTouchEmulation();
    uint64_t now = 1000000;
    // The clock reads the local variable by reference, so time moves only when the test changes
    // it.
    platform::testing::setMonotonicClock([&] { return now; });
    window.setTouchEmulation(true);
    window.flipBackBuffer(false);
    motion(40, 30);
    button(SDL_BUTTON_LEFT, true, 40, 30);
    motion(44, 30);
    button(SDL_BUTTON_LEFT, false, 44, 30);
    window.processEvents();
    // No button up (2) appears among these, although the button was released. The touch itself
    // runs through phases 0, 1 and 2, from x = 40 to x = 44.
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 100, 3, 1, 100, 1, 100 }));
    EXPECT_EQ(gEvents[0].touchPhase, 0);
    EXPECT_EQ(gEvents[0].touchX, 40);
    EXPECT_EQ(gEvents[3].touchPhase, 1);
    EXPECT_EQ(gEvents[3].previousTouchX, 40);
    EXPECT_EQ(gEvents[5].touchPhase, 2);
    EXPECT_EQ(getMouseX(), 44); // the mouse getters read the touch
    gEvents.clear();
    // The mouse release is held back and delivered by a later flip: 19 after the click nothing
    // comes, at 20 the button up arrives at x = 44, followed by a move to x = -1000.
    now += 19;
    window.flipBackBuffer(false);
    EXPECT_TRUE(gEvents.empty());
    now += 1;
    window.flipBackBuffer(false);
    ASSERT_EQ(typesOf(gEvents), (std::vector<int> { 2, 1 }));
    EXPECT_EQ(gEvents[0].x, 44);
    EXPECT_EQ(gEvents[1].x, -1000);
    window.setTouchEmulation(false);
    platform::testing::setMonotonicClock(nullptr);
}

TEST_F(WindowEvents, MessagesBeforeTheUserDataGoToTheDefaultHandling)
{
    std::vector<w32::UINT> defaults;
    w32::testing::setDefWindowProcObserver([&](w32::HWND, w32::UINT message, w32::WPARAM, w32::LPARAM) {
        defaults.push_back(message);
    });
    // Declared after the vector and therefore destroyed before it, so messages sent while this
    // window goes away still find the observer's target alive.
    TestWindow second;
    ASSERT_TRUE(second.openWindow(320, 240, 32, true, "second", 0));
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.front(), w32::WM_CREATE);
}

// The process id in the tag keeps test processes running side by side from finding each other. The
// focus is taken away first, since only a window without it can show that the probe brought it
// back.
TEST_F(WindowEvents, ASecondStartOfTheProgramRaisesTheWindow)
{
    std::string tag = "window-raise-" + std::to_string(getpid());
    ASSERT_FALSE(findRunningInstance(tag.c_str()));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window.processEvents();
    ASSERT_FALSE(window.hasFocus());
    gEvents.clear();

    std::string program = K3_INSTANCE_PROBE;
    // posix_spawn wants writable, null-terminated strings and a null pointer at the end, hence
    // data() on two strings that outlive the call.
    char* argv[] = { program.data(), tag.data(), nullptr };
    pid_t child = 0;
    // posix_spawn returns the error number itself and 0 on success.
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 1); // it found this process and asked it to come forward

    // The request comes from another process and may arrive after the probe has ended, so the test
    // polls. The pump belongs inside the condition, because hasFocus changes only when messages
    // are handled.
    EXPECT_TRUE(k3test::waitFor(
        [&] {
            window.processEvents();
            return window.hasFocus();
        },
        std::chrono::milliseconds(5)));
    EXPECT_EQ(typesOf(gEvents), (std::vector<int> { kEventFocusGained }));
}

} // namespace
