// The window's event sequences from real X input: an X window under Xvfb,
// keys and mouse sent by xdotool through the X server's test extension.

#include "tests/support/XvfbDisplay.h"
#include "engine/system/KMiscTools.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/TestWindow.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XDesktop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace w32 = platform::win32;

// SDL's X11 driver opens the desktop session bus for its input-method
// support; the bus library keeps that memory until process end by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

std::vector<EngineEvent> gEvents;
std::vector<w32::WPARAM> gCommands;

bool recordEvent(EngineEvent* event)
{
    gEvents.push_back(*event);
    return true;
}

bool recordHook(w32::HWND, w32::UINT message, w32::WPARAM wParam, w32::LPARAM)
{
    if (message == w32::WM_COMMAND)
        gCommands.push_back(w32::LOWORD(wParam));
    return true;
}

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

// Events other than mouse moves (the X server adds moves of its own).
std::vector<EngineEvent> withoutMoves()
{
    std::vector<EngineEvent> out;
    for (const EngineEvent& event : gEvents)
        if (event.type != kEventMouseMove)
            out.push_back(event);
    return out;
}

class RealInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        K3_USE_XVFB_DISPLAY(display);
        // The class name becomes the X window's class: the window is found by it.
        std::string tag = "xvfb-test-" + std::to_string(getpid());
        ASSERT_FALSE(findRunningInstance(tag.c_str()));
        ASSERT_TRUE(window.openWindow(640, 480, 32, true, "real input", 0));
        window.setEventCallback(recordEvent);
        window.setMessageHook(recordHook);
        xid = run(std::string("xdotool search --sync --class ") + getWindowClassName());
        xid = xid.substr(0, xid.find('\n'));
        ASSERT_FALSE(xid.empty()) << "no X window of class " << getWindowClassName();
        run("xdotool windowfocus --sync " + xid);
        // The focus's own events must not count as the first input's.
        ASSERT_TRUE(pumpUntil([this] { return window.hasFocus(); })) << "the window never had the focus";
        pumpFor(200);
        gEvents.clear();
    }

    // Pumps until the condition holds; false if it still does not after the
    // tests' patience.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return k3test::waitFor([&] {
            window.processEvents();
            return condition();
        }, std::chrono::milliseconds(2));
    }

    void pumpFor(int milliseconds)
    {
        uint32_t end = SDL_GetTicks() + static_cast<uint32_t>(milliseconds);
        while (SDL_GetTicks() < end) {
            window.processEvents();
            SDL_Delay(5);
        }
    }

    // Sends input, then pumps until xdotool has finished and `done` holds,
    // and a little longer, so that anything extra would show (that last
    // pump only widens the net: nothing waits on it).
    void send(const std::string& arguments, const std::function<bool()>& done)
    {
        gEvents.clear();
        gCommands.clear();
        // The window keeps pumping while xdotool runs: a key that xdotool
        // maps only for the moment it is typed must be read meanwhile.
        std::atomic<bool> finished { false };
        std::thread sender([&] {
            run("xdotool windowraise " + xid + " windowfocus --sync " + xid);
            run("xdotool " + arguments);
            finished = true;
        });
        bool arrived = pumpUntil([&] { return finished && done(); });
        sender.join();
        EXPECT_TRUE(arrived) << "the window never read what xdotool " << arguments << " sent";
        pumpFor(150);
    }

    TestWindow window;
    std::string xid;
};

TEST_F(RealInput, SameSequencesAsTheWindowProcedureMakes)
{
    send("mousemove --window " + xid + " 100 50", [] { return !gEvents.empty(); });
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().type, kEventMouseMove);
    EXPECT_EQ(gEvents.back().x, 100);
    EXPECT_EQ(gEvents.back().y, 50);

    send("click --repeat 2 --delay 100 1", [] { return withoutMoves().size() >= 5; });
    std::vector<EngineEvent> clicks = withoutMoves();
    ASSERT_EQ(typesOf(clicks), (std::vector<int> { 3, 2, 3, 8, 2 }));
    for (const EngineEvent& event : clicks) {
        EXPECT_EQ(event.button, 1);
        EXPECT_EQ(event.x, 100);
        EXPECT_EQ(event.y, 50);
    }

    send("key shift+a", [] { return withoutMoves().size() >= 6; });
    std::vector<EngineEvent> keys = withoutMoves();
    ASSERT_EQ(typesOf(keys), (std::vector<int> { 6, 6, 5, 50, 7, 7 }));
    EXPECT_EQ(keys[0].virtualKey, 16);
    EXPECT_EQ(keys[1].virtualKey, 65);
    EXPECT_EQ(keys[1].keyCode, 30);
    EXPECT_EQ(keys[2].keyCode, 65);
    EXPECT_EQ(keys[3].character, 65);
    // xdotool lets go of shift first; the key-up of A carries its virtual key.
    int upOfA = keys[4].virtualKey == 65 ? 4 : 5;
    EXPECT_EQ(keys[upOfA].virtualKey, 65);
    EXPECT_EQ(keys[upOfA].keyCode, 65);
    EXPECT_EQ(keys[9 - upOfA].virtualKey, 16);

    // Ж (Cyrillic_ZHE) on a keycode of its own for the while: a keysym the
    // keymap lacks is bound by xdotool only for the moment of its key, and a
    // window that reads the key after that moment reads nothing.
    const std::string display = k3test::xvfbDisplay();
    const int zhe = bindSpareKeycode(display.c_str(), 0x6F6);
    ASSERT_NE(zhe, 0) << "no spare keycode on " << display;
    send("type --delay 300 \xD0\x96", [] {
        for (const EngineEvent& event : gEvents)
            if (event.type == kEventCharacter)
                return true;
        return false;
    });
    std::vector<int> characters;
    for (const EngineEvent& event : gEvents) {
        EXPECT_NE(event.type, kEventEarlyCharacter);
        if (event.type == kEventCharacter)
            characters.push_back(event.character);
    }
    unbindKeycode(display.c_str(), zhe);
    EXPECT_EQ(characters, (std::vector<int> { 0x0416 }));

    send("click 5", [] { return !withoutMoves().empty(); });
    ASSERT_EQ(typesOf(withoutMoves()), (std::vector<int> { 11 }));
    EXPECT_EQ(withoutMoves()[0].wheelDelta, -120);

    send("key alt+Return", [] { return !gCommands.empty(); });
    EXPECT_EQ(gCommands, (std::vector<w32::WPARAM> { kFullScreenCommand }));
    // xdotool lets go of Alt before Enter: Enter's release is an ordinary
    // key-up then, as on the desktop system. No key-down, no character.
    for (const EngineEvent& event : withoutMoves()) {
        EXPECT_EQ(event.type, kEventKeyUp);
        EXPECT_EQ(event.virtualKey, 13);
    }
    send("key F10", [] { return !gCommands.empty(); });
    EXPECT_EQ(gCommands, (std::vector<w32::WPARAM> { kFullScreenCommand }));
    EXPECT_TRUE(withoutMoves().empty());
}

} // namespace
