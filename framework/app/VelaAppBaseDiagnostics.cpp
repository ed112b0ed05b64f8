// The application object's developer aids: debug keys, overlay, rate
// counters, profiler, crash report, trace file and screenshots.
#include "framework/app/VelaAppBase.h"

#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "engine/system/KUtf8.h"
#include "framework/app/TraceFile.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Vela {

namespace {

// Keeps a crash report's text within what one log line holds: full chunks
// go out as lines of their own. No allocation: it runs in a signal handler.
class ReportWriter {
public:
    // Each piece goes into the buffer whole, so a log line never breaks in the middle of one. A
    // piece longer than 599 characters is cut to that length.
    void append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char piece[600];
        va_list arguments;
        va_start(arguments, format);
        int length = std::vsnprintf(piece, sizeof(piece), format, arguments);
        va_end(arguments);
        // A negative length means the formatting failed, so the piece is dropped.
        if (length < 0)
            return;
        // vsnprintf returns the length the full text would have had, not what it stored: for 800
        // characters it returns 800, while the piece holds 599.
        size_t size = std::min(static_cast<size_t>(length), sizeof(piece) - 1);
        // The >= keeps a byte for the terminating zero: with 1500 used, a piece of 400 would put
        // it at index 1900, one past the end. After a flush even the longest piece fits.
        if (used + size >= sizeof(text))
            flush();
        std::memcpy(text + used, piece, size);
        used += size;
        text[used] = 0;
    }
    // Logs nothing when the buffer is empty, and leaves it empty for the next append.
    void flush()
    {
        if (used)
            logMessage("%s", text);
        used = 0;
        text[0] = 0;
    }

private:
    char text[1900] = {};
    size_t used = 0;
};

// Other values, such as the -1 held before a renderer is chosen, give an empty name.
const wchar_t* rendererName(int type)
{
    switch (type) {
    case 3: return L"DX9";
    case 0: return L"DX8";
    case 1: return L"OpenGL";
    default: return L"";
    }
}

} // namespace

// Makes the debug display on first use and keeps it. Without a factory, or when the factory gives
// null, it returns false and a later call tries again.
bool VelaAppBase::EnsureDebugDisplay()
{
    if (!debugGraphics && factories.createDebugGraphics)
        debugGraphics = factories.createDebugGraphics();
    return debugGraphics != nullptr;
}

bool VelaAppBase::DebugKeyDown(int keyIndex)
{
    if (!debugMode)
        return false;
    // The overlay and rate counter drawing only test for this display and do not make it, so it
    // has to exist before a key switches them on.
    EnsureDebugDisplay();
    switch (keyIndex) {
    case kKeyF1:
        // Cycles 0 (hidden), 1 (bottom of the screen), 2 (top), then back to 0.
        debugOverlayMode = (debugOverlayMode + 1) % 3;
        return true;
    case kKeyF2:
        // The first press starts the timing; the second stops it and shows the result. The stop
        // has to come before the report, which reads the total it stores.
        if (!profilerRunning) {
            ProfilerStart();
        } else {
            ProfilerStop();
            services->showWarningMessage("Perf Results", ProfilerReport());
        }
        return true;
    case kKeyF3:
        showRateCounters = !showRateCounters;
        return true;
    case kKeyF8:
        globals->Reload();
        return true;
    case kKeyF9:
        return false; // the spare hook: nothing to do
    // The screenshot is taken, but the caller gets the same answer as for an unhandled key.
    case kKeyF11:
        TakeScreenshot();
        return false;
    default:
        return false;
    }
}

// The total of the previous run stays readable until the next ProfilerStop.
void VelaAppBase::ProfilerStart()
{
    profilerRunning = true;
    profilerStart = GetAppTime();
}

void VelaAppBase::ProfilerStop()
{
    profilerRunning = false;
    // A start at 1200 and a stop at 4700 give 3500 ms.
    profilerTotal = static_cast<uint32_t>(GetAppTime() - profilerStart);
}

std::string VelaAppBase::ProfilerReport() const
{
    return StrFormat("Total Time: %u ms\n", profilerTotal);
}

void VelaAppBase::DrawRateCounters()
{
    if (!showRateCounters || !debugGraphics)
        return;
    std::wstring text;
    for (int i = 0; i < 4; i++)
        text += (i ? L"\n" : L"") + rateCounters[i].ToText();
    // The last counter's line plus three spaces sets the width for all four lines, so its label
    // has to stay the longest.
    int boxWidth = debugGraphics->TextWidth(rateCounters[3].ToText() + L"   ");
    int boxHeight = debugGraphics->LineHeight() * 4;
    int x = width - boxWidth;
    int y = height - boxHeight;
    debugGraphics->FillRect(x, y, boxWidth, boxHeight, 0, 0, 0, 255);
    debugGraphics->DrawWrappedText(x, y, boxWidth, boxHeight, text);
}

// Gives six lines with a window and three without one. Each starts with its colour as ^RRGGBB^,
// which DrawDebugOverlay passes on to DrawColoredString.
std::vector<std::wstring> VelaAppBase::DebugOverlayLines()
{
    std::time_t now = std::time(nullptr);
    char clock[64] = {};
    std::strftime(clock, sizeof(clock), "%a %b %e %H:%M:%S %Y", std::localtime(&now));
    std::vector<std::wstring> lines;
    lines.push_back(L"^FFFFFF^Game Version: " + version + L", Current Time: " + ConvertToWString(clock));
    lines.push_back(std::wstring(L"^FFFF00^") + (windowed ? L"Windowed" : L"Fullscreen") + L" " + rendererName(rendererType));
    if (window) {
        lines.push_back(WStrFormat(L"^FFFF00^BackBuffer: %dx%dx%d  DisplayMode: %dx%d @ %dHz", window->getWindowWidth(),
                                   window->getWindowHeight(), window->getDepth(), window->getDesktopWidth(),
                                   window->getDesktopHeight(), window->getDisplayFrequency()));
        char adapter[256] = {};
        window->getDisplayAdapterName(adapter, sizeof(adapter));
        lines.push_back(L"^FF8000^" + ConvertToWString(adapter));
    }
    lines.push_back(L"^FF00FF^" + ConvertToWString(getOsDescription()));
    if (window) {
        int total = window->getTotalVideoMemoryKB();
        // Used memory is derived: a total of 500000 with 380000 available shows 120000.
        lines.push_back(WStrFormat(L"^00FF80^Video Memory: [%d Kb] Used / [%d Kb] Availiable",
                                   total - window->getAvailableTextureMemoryKB(), total));
    }
    return lines;
}

void VelaAppBase::DrawDebugOverlay()
{
    if (debugOverlayMode == 0 || !debugGraphics)
        return;
    std::vector<std::wstring> lines = DebugOverlayLines();
    int boxWidth = 0;
    for (const std::wstring& line : lines)
        boxWidth = std::max(boxWidth, debugGraphics->TextWidth(line));
    int lineHeight = debugGraphics->LineHeight();
    int boxHeight = lineHeight * static_cast<int>(lines.size());
    // Mode 1 sits on the bottom edge: six lines of 16 pixels on a height of 768 start at 672. Mode
    // 2 starts at 0.
    int top = debugOverlayMode == 1 ? height - boxHeight : 0;
    debugGraphics->FillRect(0, top, boxWidth, boxHeight, 0, 0, 0, 128);
    for (size_t i = 0; i < lines.size(); i++)
        debugGraphics->DrawColoredString(lines[i], 0, top + static_cast<int>(i) * lineHeight);
}

void VelaAppBase::UnhandledExceptionReport(bool isAssertion, uint32_t code, const char* name, bool, uintptr_t,
                                           const char* file, int line, int frameCount, const uintptr_t* addresses,
                                           const char* const* moduleNames)
{
    // Being static, the 1900-character buffer takes no room on the crashing thread's stack.
    static ReportWriter report;
    report.append("Vela: EXCEPTION CAUGHT: \n\tIsAssert = %s\n\tException Code: %0X\n\t%s\n\tOccurred in %s\n\tOn Line: %i\n\t",
                  isAssertion ? "true" : "false", code, name ? name : "(null)", file ? file : "(null)", line);
    report.append("Begin Stack Dump:");
    // One append per frame, so a long dump is split between log lines only at frame boundaries.
    for (int i = 0; i < frameCount; i++)
        report.append("\n\t%s @ %08" PRIxPTR, moduleNames[i] ? moduleNames[i] : "(null)", addresses[i]);
    // append logs only when the buffer is full, so without this the end of the report, or all of a
    // short one, would be lost.
    report.flush();
}

void VelaAppBase::TraceLog(const std::string& text)
{
    // The file object is made by the first call that finds a data folder, then kept for later
    // lines.
    if (!traceFile) {
        // Diagnostics go to the player's data folder, never beside the
        // program; without that folder there is no trace.
        std::string folder = ConvertToString(GetAppDataFolder());
        if (folder.empty())
            return;
        traceFile = std::make_unique<TraceFile>(folder);
    }
    traceFile->Write(text);
}

void VelaAppBase::TakeScreenshot()
{
    std::wstring dataFolder = GetAppDataFolder();
    if (dataFolder.empty())
        return;
    std::string folder = ConvertToString(dataFolder) + "_screenshots";
    // Becomes one more than the highest number found, so gaps are not refilled: image0, image1 and
    // image5 lead to image6. With no match it stays 0.
    int next = 0;
    enumerateFolder(folder.c_str(), [](const char* name, bool isFolder, void* userData) {
        int number = 0;
        // The result counts only the number read, so the ending is not checked: image7.jpg also
        // reserves 7.
        if (!isFolder && std::sscanf(name, "image%d.png", &number) == 1) {
            int& highest = *static_cast<int*>(userData);
            if (number >= highest)
                highest = number + 1;
        }
        return true;
    }, &next);
    // The folder must exist before the window saves into it; the first screenshot creates it.
    MakeDirectories(ConvertToWString(folder));
    std::string path = folder + "/image" + std::to_string(next) + ".png";
    if (window)
        window->saveBackBuffer(path.c_str(), 3, 0, 0);
}

} // namespace Vela
