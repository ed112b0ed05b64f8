#include "Playthrough.h"

#include "tests/support/XDesktop.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int kPollMs = 100;
// The game's pointer follows the mouse within a frame, and a sanitizer
// build on a busy machine draws only a few a second.
constexpr int kPointerSeconds = 60;
// A worker may walk across the board and work there before it is free.
constexpr int kWorkerSeconds = 300;

using Clock = std::chrono::steady_clock;

bool Matches(const Playthrough::Capture& shot, int x, int y, bool (*colour)(int red, int green, int blue))
{
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
        return false;
    const uint32_t rgb = shot.At(x, y);
    return colour(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

} // namespace

bool IsWood(uint32_t rgb)
{
    const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
    return red > green && green > blue && red > blue + 40 && red > 110;
}

bool PointerShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& tip)
{
    const auto cream = [](int red, int green, int blue) {
        return red > 235 && green > 230 && blue > 200 && blue < red;
    };
    const auto ink = [](int red, int green, int blue) { return red < 90 && green < 90 && blue < 90; };
    // The arrow's body between its dark edges four rows below the tip and
    // ten rows below it, twice as wide there: all of them the pointer's own
    // pixels, whatever lies under it (white text beside the tip is no edge
    // of it).
    return Matches(shot, tip.x - 1, tip.y + 4, ink) && Matches(shot, tip.x + 1, tip.y + 4, cream)
        && Matches(shot, tip.x + 5, tip.y + 4, ink) && Matches(shot, tip.x - 1, tip.y + 10, ink)
        && Matches(shot, tip.x + 3, tip.y + 10, cream) && Matches(shot, tip.x + 11, tip.y + 10, ink);
}

bool BusyPointerShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& waist)
{
    const auto glass = [](int red, int green, int blue) { return red > 180 && green > 205 && blue > 230; };
    const auto sand = [](int red, int green, int blue) { return red > 200 && green > 150 && green < 220 && blue < 120; };
    const auto wood = [](int red, int green, int blue) {
        return red > 80 && red < 160 && green > 40 && green < 110 && blue < 80 && red > green + 25;
    };
    // Clear glass above the sand of the upper bulb, sand in both bulbs and
    // the wooden cap on top.
    return Matches(shot, waist.x - 4, waist.y - 11, glass) && Matches(shot, waist.x, waist.y - 5, sand)
        && Matches(shot, waist.x, waist.y + 10, sand) && Matches(shot, waist.x, waist.y - 14, wood);
}

bool IsButtonHighlight(uint32_t rgb)
{
    const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
    return red > 170 && red > blue + 60 && green > blue + 25;
}

// Wood at a button's side, with its lit top edge 15 pixels above: plain
// wood (the valleys' frame strips) has no such edge.
bool ButtonSideShows(const Playthrough::Capture& shot, int x, int y)
{
    return IsWood(shot.At(x, y)) && IsButtonHighlight(shot.At(x, y - 15));
}

// Each side is looked at 60 pixels from the middle, where every button's
// ends lie, and 80 pixels out, where a wide button's do: the game's pointer,
// left where the last click was, can hide one of the two but never both.
bool ButtonShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& centre)
{
    const auto side = [&](int direction) {
        return ButtonSideShows(shot, centre.x + direction * 60, centre.y)
               || ButtonSideShows(shot, centre.x + direction * 80, centre.y);
    };
    return side(-1) && side(1);
}

// The ribbon's picture is centred 70 pixels above the bottom, its band 36
// pixels high and 356 long: its ends lie beyond the widest line of text.
bool StartRibbonShows(const Playthrough::Capture& shot)
{
    const auto band = [](int red, int green, int blue) { return red > 130 && green < 75 && blue < 75; };
    const int middle = k3test::DialogLayout::kScreenWidth / 2, row = k3test::DialogLayout::kScreenHeight - 70;
    return Matches(shot, middle - 166, row, band) && Matches(shot, middle + 166, row, band);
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

bool Playthrough::WaitFor(const std::function<bool()>& state, int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!state()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

bool Playthrough::WaitForCount(const std::string& line, int times, int seconds) const
{
    return WaitFor([&] { return Count(line) >= times; }, seconds);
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
    return WaitForButtonAt(layout.ControlCentre(dialog, control), shown, seconds);
}

bool Playthrough::WaitForButtonAt(k3test::ScreenPoint centre, bool shown, int seconds)
{
    if (!centre.Valid())
        return false;
    return WaitForShot([&](const Capture& shot) { return ButtonShows(shot, centre) == shown; }, seconds);
}

k3test::ScreenPoint Playthrough::TutorialButton() const
{
    k3test::ScreenPoint button = layout.ControlCentre("TutorialMenu", "idContinueBtn");
    const k3test::ScreenPoint laidOut = layout.DialogCorner("TutorialMenu");
    const std::string log = game.Log();
    const size_t at = log.rfind(kTutorialPlaced);
    int x = 0, y = 0;
    if (!button.Valid() || !laidOut.Valid() || at == std::string::npos
        || std::sscanf(log.c_str() + at + std::strlen(kTutorialPlaced), "%d,%d", &x, &y) != 2)
        return button;
    return { button.x + x - laidOut.x, button.y + y - laidOut.y };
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

::testing::AssertionResult Playthrough::ClickControl(const std::string& dialog, const std::string& control)
{
    const k3test::ScreenPoint centre = layout.ControlCentre(dialog, control);
    if (!centre.Valid())
        return ::testing::AssertionFailure() << dialog << "." << control << " is not in the dialogs' layout";
    return Click(centre.x, centre.y) << " (" << dialog << "." << control << ")";
}

::testing::AssertionResult Playthrough::PointAt(int x, int y, const std::function<bool(const Capture&)>& shows,
                                                const std::string& what, int seconds)
{
    const k3test::DesktopInput* keys = Input();
    if (!keys)
        return ::testing::AssertionFailure() << "the game has no window to point at";
    if (!keys->MoveTo(x, y))
        return ::testing::AssertionFailure() << "xdotool did not move the mouse to (" << x << ", " << y << ")";
    mouse = { x, y };
    if (WaitForShot(shows, seconds))
        return ::testing::AssertionSuccess();
    Checkpoint("no-" + what);
    return ::testing::AssertionFailure() << "no " << what << " drawn at (" << x << ", " << y << ") within " << seconds
                                         << " s; the last picture is kept as the checkpoint no-" << what;
}

namespace {

bool AnyPointerAt(const Playthrough::Capture& shot, const k3test::ScreenPoint& at)
{
    return PointerShows(shot, at) || BusyPointerShows(shot, at);
}

} // namespace

::testing::AssertionResult Playthrough::Press(int x, int y)
{
    if (!Input()->Press())
        return ::testing::AssertionFailure() << "xdotool did not click at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Playthrough::Click(int x, int y)
{
    const auto shown = [&](const Capture& shot) { return AnyPointerAt(shot, { x, y }); };
    if (::testing::AssertionResult pointed = PointAt(x, y, shown, "pointer", kPointerSeconds); !pointed)
        return pointed;
    return Press(x, y);
}

::testing::AssertionResult Playthrough::ClickWithAFreeWorker(int x, int y)
{
    const int popups = Count(kTutorialOpened);
    const auto free = [&](const Capture& shot) {
        return PointerShows(shot, { x, y }) || Count(kTutorialOpened) > popups;
    };
    if (::testing::AssertionResult pointed = PointAt(x, y, free, "free-worker", kWorkerSeconds); !pointed)
        return pointed;
    return Count(kTutorialOpened) > popups ? ::testing::AssertionSuccess() : Press(x, y);
}

::testing::AssertionResult Playthrough::WaitForInputTaken()
{
    // Back and forth, so that a run of them stays where the last click was.
    nudge = -nudge;
    const k3test::ScreenPoint next { mouse.x + nudge, mouse.y };
    return PointAt(next.x, next.y, [&](const Capture& shot) { return AnyPointerAt(shot, next); },
                   "pointer-after-input", kPointerSeconds);
}

int Playthrough::CloseTutorials()
{
    int closed = 0;
    while (Count(kTutorialOpened) > tutorialsClosed) {
        const int backs = Count("::BackToPrevDialog()");
        if (!WaitForCount(kTutorialPlaced, Count(kTutorialOpened), 30))
            break;
        const k3test::ScreenPoint button = TutorialButton();
        if (!WaitForButtonAt(button, true, 30))
            break;
        // The first step over the board, as the player meets it.
        if (tutorialsClosed == 0)
            Checkpoint("first-tutorial-step");
        // A click the moment the step shows is taken for one meant for the
        // board: it goes through to the board and leaves the step open, so
        // click again until it closes.
        bool closedNow = false;
        for (int attempt = 0; attempt < 5 && !closedNow; attempt++)
            closedNow = Click(button.x, button.y) && WaitForCount("::BackToPrevDialog()", backs + 1, 6);
        if (!closedNow)
            break;
        // Until it has faded out the popup still takes the clicks meant for
        // the board.
        WaitForButtonAt(button, false, 10);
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
