#include "Playthrough.h"

#include "tests/support/XDesktop.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int kPollMs = 100;

using Clock = std::chrono::steady_clock;

} // namespace

bool IsWood(uint32_t rgb)
{
    const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
    return red > green && green > blue && red > blue + 40 && red > 110;
}

bool PointerShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& tip)
{
    const auto cream = [](uint32_t rgb) {
        const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
        return red > 235 && green > 230 && blue > 200 && blue < red;
    };
    const auto ink = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) < 90 && (rgb >> 8 & 0xFF) < 90 && (rgb & 0xFF) < 90; };
    // The arrow's body below and right of its tip, its dark edge on the
    // left, and nothing of it above the tip.
    return cream(shot.At(tip.x + 3, tip.y + 10)) && ink(shot.At(tip.x - 1, tip.y + 10))
        && !cream(shot.At(tip.x + 3, tip.y - 6));
}

bool IsButtonHighlight(uint32_t rgb)
{
    const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
    return red > 170 && red > blue + 60 && green > blue + 25;
}

// The ends of a button lie 60 pixels either side of its middle, its lit top
// edge 15 pixels above it: plain wood (the valleys' frame strips) has no
// such edge.
bool ButtonShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& centre)
{
    return IsWood(shot.At(centre.x - 60, centre.y)) && IsWood(shot.At(centre.x + 60, centre.y))
           && IsButtonHighlight(shot.At(centre.x - 60, centre.y - 15))
           && IsButtonHighlight(shot.At(centre.x + 60, centre.y - 15));
}

Playthrough::Playthrough(const std::string& display, const std::string& program, const std::string& settings,
                         const std::string& layoutPath, const std::string& artefacts)
    : game(display, program, settings), layout(layoutPath), display(display), artefacts(artefacts),
      started(Clock::now())
{
    std::filesystem::create_directories(artefacts);
}

const k3test::DesktopInput* Playthrough::Input()
{
    if (!input) {
        const unsigned long window = game.Window(0);
        if (window)
            input = std::make_unique<k3test::DesktopInput>(display, window);
    }
    return input.get();
}

int Playthrough::Count(const std::string& line) const
{
    const std::string log = game.Log();
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
        count++;
    return count;
}

bool Playthrough::WaitForCount(const std::string& line, int times, int seconds) const
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Count(line) < times) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

Playthrough::Capture Playthrough::Shoot() const
{
    Capture shot;
    shot.pixels = captureWindow(display.c_str(), game.Window(1000), shot.width, shot.height);
    return shot;
}

bool Playthrough::WaitForButton(const std::string& dialog, const std::string& control, int seconds)
{
    return WaitForButtonState(dialog, control, true, seconds);
}

bool Playthrough::WaitForButtonGone(const std::string& dialog, const std::string& control, int seconds)
{
    return WaitForButtonState(dialog, control, false, seconds);
}

bool Playthrough::WaitForButtonState(const std::string& dialog, const std::string& control, bool shown, int seconds)
{
    const k3test::ScreenPoint centre = layout.ControlCentre(dialog, control);
    if (!centre.Valid())
        return false;
    return WaitForShot([&](const Capture& shot) { return ButtonShows(shot, centre) == shown; }, seconds);
}

bool Playthrough::WaitForPointer(int x, int y, int seconds)
{
    return WaitForShot([&](const Capture& shot) { return PointerShows(shot, { x, y }); }, seconds);
}

namespace {

// The share of pixels that differ plainly between two shots of one size.
double ChangedShare(const Playthrough::Capture& a, const Playthrough::Capture& b)
{
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size())
        return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); i++) {
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        const int distance = std::abs(int(p >> 16 & 0xFF) - int(q >> 16 & 0xFF))
            + std::abs(int(p >> 8 & 0xFF) - int(q >> 8 & 0xFF)) + std::abs(int(p & 0xFF) - int(q & 0xFF));
        changed += distance > 60 ? 1 : 0;
    }
    return double(changed) / double(a.pixels.size());
}

// Most pixels near black: a fade's low point.
bool MostlyDark(const Playthrough::Capture& shot)
{
    size_t dark = 0;
    for (const uint32_t p : shot.pixels)
        dark += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 60 ? 1 : 0;
    return dark * 2 > shot.pixels.size();
}

} // namespace

bool Playthrough::WaitForChange(const Capture& before, int seconds)
{
    return WaitForShot([&](const Capture& shot) { return ChangedShare(shot, before) > 0.4; }, seconds);
}

bool Playthrough::WaitForSettled(int seconds)
{
    // Half a second of polls back, so a slow fade shows as change; a screen
    // passing through black is not settled on.
    constexpr size_t kPollsBack = 5;
    std::deque<Capture> recent;
    return WaitForShot(
        [&](const Capture& shot) {
            recent.push_back(shot);
            if (recent.size() <= kPollsBack)
                return false;
            const bool still = ChangedShare(shot, recent.front()) < 0.15;
            recent.pop_front();
            return still && !MostlyDark(shot);
        },
        seconds);
}

bool Playthrough::WaitForShot(const std::function<bool(const Capture&)>& shows, int seconds) const
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const Capture shot = Shoot();
        if (shot.width == k3test::DialogLayout::kScreenWidth && shot.height == k3test::DialogLayout::kScreenHeight
            && shows(shot))
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

bool Playthrough::ClickControl(const std::string& dialog, const std::string& control)
{
    const k3test::ScreenPoint centre = layout.ControlCentre(dialog, control);
    return centre.Valid() && Click(centre.x, centre.y);
}

bool Playthrough::Click(int x, int y)
{
    const k3test::DesktopInput* keys = Input();
    return keys && keys->Click(x, y);
}

int Playthrough::CloseTutorials()
{
    int closed = 0;
    while (Count("Open Tutorial dialog") > tutorialsClosed) {
        const int backs = Count("::BackToPrevDialog()");
        if (!WaitForButton("TutorialMenu", "idContinueBtn", 30) || !ClickControl("TutorialMenu", "idContinueBtn")
            || !WaitForCount("::BackToPrevDialog()", backs + 1, 30))
            break;
        // Until it has faded out the popup still takes the clicks meant for
        // the board.
        WaitForButtonGone("TutorialMenu", "idContinueBtn", 10);
        tutorialsClosed++;
        closed++;
    }
    return closed;
}

Playthrough::Capture Playthrough::Checkpoint(const std::string& name)
{
    const Capture shot = Shoot();
    char file[128];
    std::snprintf(file, sizeof file, "%02d-%s.png", ++checkpoints, name.c_str());
    saveCapture(artefacts + "/" + file, shot.pixels, shot.width, shot.height);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    std::printf("%6.1f s  %s\n", double(elapsed.count()) / 1000.0, file);
    std::fflush(stdout);
    return shot;
}

void Playthrough::KeepLog() const
{
    std::ofstream(artefacts + "/log.txt") << game.Log();
}
