/*
 * Lets application code run without a display, sound device or real time, and leaves a trace that
 * tests can compare. The doubles answer queries from public fields a test sets beforehand and
 * write most actions down as short strings in order of arrival. Time moves only by hand: a window
 * hook or a recorded wait can advance the fake clock. The sound double writes into a list it is
 * given, so its entries can be interleaved with those of another double.
 */
#pragma once

// Stand-ins for what the application object drives: a window without a
// device whose clock-advancing present plays the display, a widget manager
// and sound services that record what reached them.

#include "engine/system/KMiscTools.h"
#include "framework/app/VelaAppBase.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "platform/system/SystemClock.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace k3test {

// The monotonic clock the engine reads, moved by hand.
class FakeClock {
public:
    // The installed function captures this object, so the clock must stay where it was built and
    // be the only one alive: a second would replace the first, and destroying either uninstalls
    // whichever is in force.
    FakeClock()
    {
        platform::testing::setMonotonicClock([this] { return now; });
    }
    ~FakeClock() { platform::testing::setMonotonicClock(nullptr); }
    // A copy would not be the clock the engine reads, yet its destructor would still uninstall the
    // original.
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    double elapsed() const { return exact; }
    void advance(double milliseconds)
    {
        // The running total keeps its fraction and is cut to whole milliseconds only for the
        // engine. Three steps of 16.7 give 50.1, so the clock reads 50 past the base; cutting each
        // step would give 48.
        exact += milliseconds;
        now = base + static_cast<uint64_t>(exact);
    }

private:
    uint64_t base = 1000000;
    double exact = 0;
    // Initialised from base, so it must stay declared after it.
    uint64_t now = base;
};

// A window that opens nothing. A test chooses the results through the public fields and drives the
// program through the two hooks, which run inside event processing and presenting.
class FakeWindow : public Vela::AppWindow {
public:
    void setAspectCorrection(bool on) override { aspect = on; }
    // The request is recorded even when openResult makes it fail, and the size getters then report
    // it. The caption is copied into a string, so it must not be null.
    bool openWindow(int width, int height, int depth, bool windowedMode, const char* caption, int) override
    {
        openedWidth = width;
        openedHeight = height;
        openedDepth = depth;
        openedWindowed = windowedMode;
        openedTitle = caption;
        return openResult;
    }
    // Refused switches are listed too, so a test can count attempts.
    bool toggleFullScreen(bool fullscreen) override
    {
        toggles.push_back(fullscreen);
        return toggleResult;
    }
    void suspendFullScreen() override { suspended++; }
    bool isQuitRequested() override { return quit; }
    void terminate() override { terminated = true; }
    bool hasFocus() override { return focus; }
    int processEvents() override
    {
        processed++;
        // The hook runs before the raise request is polled, so a request it makes can be seen in
        // this same call. Once quit is set, nothing in this class clears it.
        if (onProcess)
            onProcess(*this);
        if (pollRaiseRequest())
            quit = true;
        return 0;
    }
    int flipBackBuffer(bool) override
    {
        // Counted before the hook runs, so on the first present the hook sees flips equal to 1. A
        // hook that advances the clock by a refresh interval acts as the display.
        flips++;
        if (onFlip)
            onFlip(*this);
        return 0;
    }
    void setMaxFrameRate(int rate) override { maxFrameRate = rate; }
    void setViewTransform(float, float, float, float, bool) override {}
    int getWindowWidth() override { return openedWidth; }
    int getWindowHeight() override { return openedHeight; }
    int getDepth() override { return openedDepth; }
    int getDesktopWidth() override { return 1920; }
    int getDesktopHeight() override { return 1080; }
    int getDisplayFrequency() override { return refresh; }
    void getDisplayAdapterName(char* buffer, int length) override
    {
        // Cut to fit and still terminated: a length of 8 gives "Test ad". The length must not be
        // negative, since the cast would make it a huge size.
        std::snprintf(buffer, static_cast<size_t>(length), "%s", "Test adapter");
    }
    int getTotalVideoMemoryKB() override { return 65536; }
    int getAvailableTextureMemoryKB() override { return 16384; }
    bool isMouseInClientArea() override { return mouseInside; }
    bool saveBackBuffer(const char* path, int format, int, int) override
    {
        // No image is written. Every path is kept, but only the latest format.
        savedPaths.push_back(path);
        savedFormat = format;
        return true;
    }
    void setEventCallback(KEventCallback callback) override { eventCallback = callback; }
    void setMessageHook(Vela::AppMessageHook hook) override { messageHook = hook; }
    void setBackgroundWaitCallback(KBackgroundWaitCallback callback) override { backgroundWait = callback; }

    bool openResult = true;
    bool toggleResult = true;
    bool quit = false;
    bool terminated = false;
    bool focus = true;
    bool aspect = false;
    bool mouseInside = true;
    int refresh = 60;
    int processed = 0;
    int flips = 0;
    int suspended = 0;
    // Stays at -1 until a limit is set, which tells "never called" apart from a limit of 0.
    int maxFrameRate = -1;
    int openedWidth = 0;
    int openedHeight = 0;
    int openedDepth = 0;
    bool openedWindowed = false;
    std::string openedTitle;
    std::vector<bool> toggles;
    std::vector<std::string> savedPaths;
    int savedFormat = 0;
    KEventCallback eventCallback = nullptr;
    Vela::AppMessageHook messageHook = nullptr;
    KBackgroundWaitCallback backgroundWait = nullptr;
    std::function<void(FakeWindow&)> onProcess;
    std::function<void(FakeWindow&)> onFlip;
};

class RecordingWidget : public Vela::AppWidget {
public:
    void MouseWheel(int notches) override { wheels.push_back(notches); }
    std::vector<int> wheels;
};

// Puts frame work and input into one list, so a test can check their order as well as their
// number. Frame steps are single letters: U for a plain update, F for a fractional one, D for a
// draw.
class RecordingWidgetManager : public Vela::AppWidgetManager {
public:
    void SetScreenRects(const Vela::AppRect& area, const Vela::AppRect&) override { screen = area; }
    bool UpdateFrame() override
    {
        updateCount++;
        calls.push_back("U");
        return true;
    }
    bool UpdateFrameF(float fraction) override
    {
        // Kept apart from the call list, so that order can be compared without exact
        // floating-point values.
        fractions.push_back(fraction);
        calls.push_back("F");
        return true;
    }
    bool DrawScreen(Vela::AppGraphics*) override
    {
        calls.push_back("D");
        return true;
    }
    void MouseMove(int x, int y) override { calls.push_back("move " + pos(x, y)); }
    void MouseDrag(int x, int y) override { calls.push_back("drag " + pos(x, y)); }
    void MouseDown(int x, int y, int clicks) override { calls.push_back("down " + pos(x, y) + " " + std::to_string(clicks)); }
    void MouseUp(int x, int y, int clicks) override { calls.push_back("up " + pos(x, y) + " " + std::to_string(clicks)); }
    bool KeyDown(int key) override
    {
        calls.push_back("key " + std::to_string(key));
        return true;
    }
    void KeyUp(int key) override { calls.push_back("keyup " + std::to_string(key)); }
    void KeyChar(int character) override { calls.push_back("char " + std::to_string(character)); }
    void MarkAllDirty() override { calls.push_back("dirty"); }
    void RemoveAllWidgets() override { calls.push_back("remove all"); }

    // The input calls only (no frame updates or draws).
    std::vector<std::string> input() const
    {
        std::vector<std::string> kept;
        // Drops just the three frame marks; "dirty" and "remove all" remain among the results.
        for (const std::string& call : calls)
            if (call != "U" && call != "F" && call != "D")
                kept.push_back(call);
        return kept;
    }

    Vela::AppRect screen;
    std::vector<std::string> calls;
    std::vector<float> fractions;

private:
    static std::string pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// Services that record instead of reaching the desktop; waits move the
// fake clock when one is given.
class RecordingServices : public Vela::AppServices {
public:
    // The clock is borrowed and must outlive the services. Without one, waits are only added up.
    explicit RecordingServices(FakeClock* clock = nullptr) : clock(clock) {}

    bool isKeyDown(int key) override { return key == 8 ? controlDown : false; }
    int getMouseX() override { return mouseX; }
    int getMouseY() override { return mouseY; }
    void showSystemCursor() override { calls.push_back("show"); }
    void hideSystemCursor() override { calls.push_back("hide"); }
    void setSystemCursor(int kind) override { calls.push_back("cursor " + std::to_string(kind)); }
    // Every request gets the same token address and the picture is ignored. Showing that pointer
    // is what logs "drag cursor"; any other logs "custom". Nothing is allocated, so destroying has
    // nothing to do.
    void* createMaskedCursor(const uint8_t*, const uint8_t*, int, int, int) override { return &dragCursorToken; }
    void showCustomCursor(void* cursor) override { calls.push_back(cursor == &dragCursorToken ? "drag cursor" : "custom"); }
    void destroyCursor(void*) override {}
    bool setClipboardText(const std::string& text) override
    {
        clipboard = text;
        return true;
    }
    bool getClipboardText(std::string& text) override
    {
        // Succeeds even when nothing was copied before, giving empty text.
        text = clipboard;
        return true;
    }
    void showWarningMessage(const std::string& caption, const std::string& text) override
    {
        calls.push_back("box " + caption + ": " + text);
    }
    void suspendAllSounds() override { calls.push_back("suspend"); }
    void resumeAllSounds() override { calls.push_back("resume"); }
    void setGlobalVolumes(int music, int sound) override
    {
        calls.push_back("volumes " + std::to_string(music) + " " + std::to_string(sound));
    }
    void waitMilliseconds(uint32_t milliseconds) override
    {
        // The total grows with or without a clock, so a test can check how long the code chose to
        // wait. With a clock, the wait also passes at once in engine time.
        waited += milliseconds;
        if (clock)
            clock->advance(milliseconds);
    }

    FakeClock* clock;
    bool controlDown = false;
    int mouseX = 0;
    int mouseY = 0;
    int dragCursorToken = 0;
    std::string clipboard;
    uint32_t waited = 0;
    std::vector<std::string> calls;
};

// Appends to a list owned by someone else, which must outlive it. Handed the services' list, it
// shows how sound calls fall between suspends, resumes and volume changes.
class RecordingSoundManager : public Vela::SoundManager {
public:
    explicit RecordingSoundManager(std::vector<std::string>& calls) : calls(calls) {}
    void MuteLoopingSamples(bool mute) override { calls.push_back(mute ? "mute loops" : "unmute loops"); }
    void LoopSample(int id, float) override { calls.push_back("loop " + std::to_string(id)); }
    void PlaySample(int id) override { calls.push_back("play " + std::to_string(id)); }
    void PlaySample(int id, int interval) override
    {
        calls.push_back("play " + std::to_string(id) + " every " + std::to_string(interval));
    }
    // Not recorded, so calls made to it leave no entries between the ones a test compares.
    void Update() override {}
    void ReleaseAllSamples() override { calls.push_back("release samples"); }
    std::vector<std::string>& calls;
};

// Fixed metrics: 6 pixels a character (colour codes not counted), lines of 10.
class RecordingGraphics : public Vela::AppGraphics {
public:
    void PrepareDraw() override { calls.push_back("prepare"); }
    void FillRect(int x, int y, int width, int height, int, int, int, int alpha) override
    {
        // Position, size and opacity are logged but not the colour, so a test does not depend on
        // it.
        calls.push_back("fill " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                        std::to_string(height) + " alpha " + std::to_string(alpha));
    }
    void DrawWrappedText(int x, int y, int, int, const std::wstring&) override
    {
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y));
    }
    void DrawColoredString(const std::wstring&, int x, int y) override
    {
        calls.push_back("line " + std::to_string(x) + "," + std::to_string(y));
    }
    int TextWidth(const std::wstring& text) override
    {
        // Counts carets. A colour code is taken to be eight characters, two carets around six
        // others, so each pair removes eight: "^FF0000^Hi" has ten characters, leaves two and
        // measures 12. A single caret makes no pair and counts as ordinary text. Pairs that
        // enclose fewer characters do not fit this sum.
        size_t codes = 0;
        for (size_t at = text.find(L'^'); at != std::wstring::npos; at = text.find(L'^', at + 1))
            codes++;
        return static_cast<int>(text.size() - codes / 2 * 8) * 6;
    }
    int LineHeight() override { return 10; }
    std::vector<std::string> calls;
};


} // namespace k3test
