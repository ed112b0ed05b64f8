/*
 * Checks what the application reports about itself: call rates, the debug overlay, screenshots,
 * trace files, crash reports and the bits of the drag cursor. The debug keys go the usual way,
 * queued as engine events and handled by ProcessEvents, while recording doubles keep what reaches
 * the widgets, the window and the debug graphics. The other tests call the code directly and
 * compare its text, files or bytes exactly. Several of them write into the shared data folder, so
 * what lies there beforehand matters.
 */
#include "framework/app/DragCursor.h"
#include "framework/app/TraceFile.h"
#include "platform/system/SystemCursors.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/AppTestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Strings = std::vector<std::string>;

TEST(RateCounter, ShowsADashUntilTheFirstFullSecondThenWholeCallsPerSecond)
{
    Vela::RateCounter counter(L"DrawFPS");
    counter.Tick(500); // starts the period, not counted
    EXPECT_EQ(counter.ToText(), L"DrawFPS: - Hz");
    // Integer division spreads the ticks over 1001 ms: tick 60 comes 984 ms after the start, still
    // inside the first second, and tick 61 at 1001 ms is the first one past it.
    for (int frame = 1; frame <= 61; frame++)
        counter.Tick(500 + frame * 1001 / 61);
    // 60 calls counted in 1001 ms when the 61st call closed the period.
    EXPECT_EQ(counter.rate, 59);
    // 60 * 1000 / 1001 is 59.94, cut to 59. The number is padded on the left, the dash above is
    // not.
    EXPECT_EQ(counter.ToText(), L"DrawFPS:  59 Hz");
    // The call that closed the period already counts as the first of the next.
    EXPECT_EQ(counter.count, 1);
}

class DebugKeys : public ::testing::Test {
protected:
    DebugKeys()
    {
        // The fixture keeps plain pointers to look at the doubles and deletes none of them; the
        // services pass into the application's smart pointer.
        app.window = window;
        app.widgetManager = widgets;
        app.services.reset(services);
        // Runs only when the application asks for its debug display, so the count and the pointer
        // show whether and how often that happened.
        app.factories.createDebugGraphics = [this]() -> Vela::AppGraphics* {
            debugDisplays++;
            return debugGraphics = new k3test::RecordingGraphics();
        };
    }
    // Queues one key-down event (type 6) and handles it at once, so its effects are visible when
    // the call returns.
    void press(int key)
    {
        EngineEvent event;
        event.type = 6;
        event.keyIndex = key;
        app.QueueEvent(&event);
        app.ProcessEvents(0);
    }

    // Declared before the application, so the fake time is in place while that is built and until
    // it is destroyed.
    k3test::FakeClock clock;
    Vela::VelaAppBase app;
    k3test::FakeWindow* window = new k3test::FakeWindow();
    k3test::RecordingWidgetManager* widgets = new k3test::RecordingWidgetManager();
    k3test::RecordingServices* services = new k3test::RecordingServices();
    int debugDisplays = 0;
    k3test::RecordingGraphics* debugGraphics = nullptr;
};

TEST_F(DebugKeys, OutsideDebugModeTheFunctionKeysReachTheWidgets)
{
    for (int key : { Vela::kKeyF1, Vela::kKeyF2, Vela::kKeyF3, Vela::kKeyF8, Vela::kKeyF9, Vela::kKeyF11 })
        press(key);
    EXPECT_EQ(widgets->input(), (Strings { "key 10", "key 11", "key 12", "key 17", "key 18", "key 20" }));
    EXPECT_EQ(debugDisplays, 0);
    EXPECT_EQ(app.debugOverlayMode, 0);
    // Both calls must return without asking for a debug display, which is why the pointer is still
    // null afterwards.
    app.DrawDebugOverlay();
    app.DrawRateCounters();
    EXPECT_EQ(debugGraphics, nullptr);
}

TEST_F(DebugKeys, InDebugModeTheyDriveOverlayCountersProfilerAndScreenshots)
{
    app.SetDebugMode(true);
    std::vector<int> modes;
    // F1 steps through off, bottom and top. Three presses end at 0 again, so the F1 further down
    // starts from mode 1.
    for (int i = 0; i < 3; i++) {
        press(Vela::kKeyF1);
        modes.push_back(app.debugOverlayMode);
    }
    EXPECT_EQ(modes, (std::vector<int> { 1, 2, 0 }));
    press(Vela::kKeyF3);
    EXPECT_TRUE(app.showRateCounters);

    // The first reading starts the application clock, before the profiler is switched on.
    app.GetAppTime();
    // The first F2 starts the measurement and the second ends it and shows the box; the 120 ms
    // between them are the reported total.
    press(Vela::kKeyF2);
    clock.advance(120);
    press(Vela::kKeyF2);
    EXPECT_EQ(services->calls, (Strings { "box Perf Results: Total Time: 120 ms\n" }));

    press(Vela::kKeyF9);
    press(Vela::kKeyF11); // a screenshot, and the key goes on
    // F1, F2 and F3 were used up by debug mode. F9 and F11 went on to the widgets.
    EXPECT_EQ(widgets->input(), (Strings { "key 18", "key 20" }));
    ASSERT_EQ(window->savedPaths.size(), 1u);
    EXPECT_EQ(window->savedFormat, 3);
    EXPECT_EQ(debugDisplays, 1); // made on the first debug key

    // The counters sit in the bottom-right corner, the overlay at the bottom
    // (mode 1) or the top (mode 2) of the game area.
    press(Vela::kKeyF1);
    app.DrawRateCounters();
    app.DrawDebugOverlay();
    press(Vela::kKeyF1);
    app.DrawDebugOverlay();
    const std::vector<std::string>& calls = debugGraphics->calls;
    // Two calls for the counters, then seven for each overlay: one background and six lines of
    // text.
    ASSERT_GE(calls.size(), 2u + 7 + 7);
    // The text is 20 characters of 6 pixels each, so the box is 120 wide and starts at 1024 - 120
    // = 904. Its height of 40 puts the top at 768 - 40 = 728.
    int counterWidth = static_cast<int>(std::wstring(L"UpdateF FPS: - Hz   ").size()) * 6;
    EXPECT_EQ(calls[0], "fill " + std::to_string(1024 - counterWidth) + ",728 " + std::to_string(counterWidth) + "x40 alpha 255");
    EXPECT_EQ(calls[1], "text " + std::to_string(1024 - counterWidth) + ",728");
    // A box 60 high ends at 768 when it starts at 708; the six lines stand 10 apart, from 708 to
    // 758.
    EXPECT_EQ(calls[2].substr(0, 11), "fill 0,708 ");
    EXPECT_NE(calls[2].find("x60 alpha 128"), std::string::npos);
    EXPECT_EQ(calls[3], "line 0,708");
    EXPECT_EQ(calls[8], "line 0,758");
    // Call 9 opens the second overlay, drawn in mode 2 from the top edge.
    EXPECT_EQ(calls[9].substr(0, 9), "fill 0,0 ");
}

TEST(Screenshots, GoToTheDataFolderNumberedAboveTheHighestImage)
{
    std::string folder = k3test::dataFolder() + "_screenshots";
    // The numbering depends on what the folder holds, so images left by an earlier run would
    // change the expected names.
    std::filesystem::remove_all(folder);
    Vela::VelaAppBase app;
    auto* window = new k3test::FakeWindow();
    app.window = window;

    app.TakeScreenshot(); // a missing folder starts at 0 and is made
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    for (const char* name : { "image0.png", "image7.png", "shot12.png" })
        k3test::writeTextFile(folder + "/" + name, "");
    app.TakeScreenshot();
    k3test::writeTextFile(folder + "/image9.jpg", "");
    app.TakeScreenshot();
    // image7 is the highest of the first set, since shot12 lacks the "image" prefix, giving 8. The
    // extension does not matter: image9.jpg moves the next number to 10.
    EXPECT_EQ(window->savedPaths, (Strings { folder + "/image0.png", folder + "/image8.png", folder + "/image10.png" }));
}

TEST(TraceFile, AlternatesBetweenTwoFilesAfterAHundredThousandCharacters)
{
    k3test::TempDir folder;
    Vela::TraceFile trace(folder.path() + "/");
    trace.Write("loading failed");
    // Read while the trace object is still alive, so a line must be in the file as soon as Write
    // returns.
    EXPECT_EQ(k3test::readTextFile(folder.file("trace1.txt")), "loading failed\n");
    std::string block(50000, 'x');
    trace.Write(block);
    // The count is 14 + 50000 + 50000, without the line ends. The limit is checked after writing,
    // so a block is never split and the next line opens the other file.
    trace.Write(block); // 100014 characters: the file is closed
    trace.Write("second");
    EXPECT_EQ(k3test::readTextFile(folder.file("trace2.txt")), "second\n");
    trace.Write(block);
    trace.Write(block);
    trace.Write("third");
    EXPECT_EQ(k3test::readTextFile(folder.file("trace1.txt")), "third\n"); // replaced
}

TEST(TraceLog, WritesIntoTheDataFolder)
{
    Vela::VelaAppBase app;
    app.TraceLog("loading failed");
    // An exact comparison: the file may hold nothing but this line.
    EXPECT_EQ(k3test::readTextFile(k3test::dataFolder() + "trace1.txt"), "loading failed\n");
}

TEST(CrashReport, HasTheReportFormatWithAStackDump)
{
    k3test::LogCapture log;
    // Addresses are padded to at least eight hex digits, so 0x401000 becomes 00401000, while a
    // longer one is printed whole.
    const uintptr_t addresses[] = { 0x401000, 0x7f0012345678 };
    const char* const names[] = { "Kelvaro3", "????" };
    Vela::VelaAppBase::UnhandledExceptionReport(false, 0xC0000005, "EXCEPTION_ACCESS_VIOLATION", true, 0, nullptr, 0, 2,
                                                addresses, names);
    std::string text = log.text();
    // Searched for instead of compared, as the log may hold text before it. A null name must come
    // out as "(null)".
    EXPECT_NE(text.find(": Vela: EXCEPTION CAUGHT: \n\tIsAssert = false\n\tException Code: C0000005\n"
                        "\tEXCEPTION_ACCESS_VIOLATION\n\tOccurred in (null)\n\tOn Line: 0\n\tBegin Stack Dump:"
                        "\n\tKelvaro3 @ 00401000\n\t???? @ 7f0012345678\n"),
              std::string::npos)
        << text;
}

TEST(DebugOverlay, LinesNameVersionModeRendererDisplayAndMemory)
{
    Vela::VelaAppBase app;
    auto* window = new k3test::FakeWindow();
    window->openWindow(1024, 768, 32, true, "t", 0);
    app.window = window;
    app.windowed = true;
    app.rendererType = Vela::kRendererOpenGL;
    std::vector<std::wstring> lines = app.DebugOverlayLines();
    ASSERT_EQ(lines.size(), 6u);
    // Only the beginning is compared because the current time follows it. The ^RRGGBB^ prefix is
    // part of the line's text.
    EXPECT_EQ(lines[0].rfind(L"^FFFFFF^Game Version: 1.0, Current Time: ", 0), 0u);
    EXPECT_EQ(lines[1], L"^FFFF00^Windowed OpenGL");
    EXPECT_EQ(lines[2], L"^FFFF00^BackBuffer: 1024x768x32  DisplayMode: 1920x1080 @ 60Hz");
    EXPECT_EQ(lines[3], L"^FF8000^Test adapter");
    // The spelling belongs to the expected output and has to match the overlay's text.
    EXPECT_EQ(lines[5], L"^00FF80^Video Memory: [49152 Kb] Used / [65536 Kb] Availiable");
}

TEST(DragCursor, MasksDrawTheHandAndConvertForTheDesktop)
{
    // Each row is 32 pixels in 4 bytes, leftmost pixel in the highest bit, so row 4 starts at byte
    // 16. A clear AND bit makes a pixel opaque; the XOR bit then chooses white (1) or black (0).
    const uint8_t* andMask = Vela::DragCursor::AndMask();
    const uint8_t* xorMask = Vela::DragCursor::XorMask();
    // Row 4: "...............xx..............." -> bits 15 and 16 black.
    EXPECT_EQ(andMask[16], 0xFF);
    // Byte 17 holds columns 8 to 15, so column 15 is its lowest bit; column 16 is the highest bit
    // of byte 18.
    EXPECT_EQ(andMask[17], 0xFE);
    EXPECT_EQ(andMask[18], 0x7F);
    EXPECT_EQ(xorMask[17] | xorMask[18], 0);
    // Row 5: "..............xooxxx............": white at columns 15 and 16.
    EXPECT_EQ(andMask[21], 0xFC);
    EXPECT_EQ(xorMask[21], 0x01);
    EXPECT_EQ(xorMask[22], 0x80);
    // Rows 0-3 and 26-31 are transparent.
    for (int byte : { 0, 15, 104, 127 })
        EXPECT_EQ(andMask[byte] & 0xFF, 0xFF) << byte;

    uint8_t data[128], mask[128];
    // The converted form turns both meanings round: a set mask bit is opaque and a set data bit is
    // black, which is how the lambda below reads them.
    platform::SystemCursors::toDataAndMask(andMask, xorMask, 128, data, mask);
    auto pixel = [&](int row, int column) {
        int byte = row * 4 + column / 8, bit = 0x80 >> (column % 8);
        return !(mask[byte] & bit) ? '.' : (data[byte] & bit) ? 'x' : 'o';
    };
    std::string row14;
    for (int column = 0; column < 32; column++)
        row14 += pixel(14, column);
    EXPECT_EQ(row14, "......xoooxxooooooooooox........");
}

} // namespace
