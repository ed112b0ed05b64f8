#pragma once

#include "tests/support/DesktopInput.h"
#include "tests/support/DialogLayout.h"
#include "tests/support/GameProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One run of the built game driven the way a player drives it: the mouse
// and keyboard through the X server, every wait on the game's log or on its
// window, and a picture of the window kept at each checkpoint.
class Playthrough {
public:
    // The log line of every tutorial popup that opens.
    static constexpr const char* kTutorialOpened = "Open Tutorial dialog";
    // The line after it, with where the popup went: "<x>,<y>".
    static constexpr const char* kTutorialPlaced = "Tutorial dialog at ";

    struct Capture {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    };

    // artefacts: the folder the checkpoint pictures go to (made if missing).
    Playthrough(const std::string& display, const std::string& program, const std::string& settings,
                const std::string& layoutPath, const std::string& artefacts);

    k3test::GameProgram& Game() { return game; }
    const k3test::DialogLayout& Layout() const { return layout; }
    // Input for the game's window, once it has one (null before).
    const k3test::DesktopInput* Input();

    // How often the line stands in the log so far.
    int Count(const std::string& line) const;
    // True once the state holds, polled until the seconds given are over.
    static bool WaitFor(const std::function<bool()>& state, int seconds);
    // True once the log holds the line at least `times` times.
    bool WaitForCount(const std::string& line, int times, int seconds) const;
    // The game's window as it shows now; empty when it cannot be read.
    Capture Shoot() const;
    // A button drawn (or gone) with its middle at the point, for one the
    // game moves from the layout's place.
    bool WaitForButtonAt(k3test::ScreenPoint centre, bool shown, int seconds);
    // True once the control's button shows in full on the window: the wood
    // of both its ends has come up through the fade.
    bool WaitForButton(const std::string& dialog, const std::string& control, int seconds);
    // True once that button no longer shows.
    bool WaitForButtonGone(const std::string& dialog, const std::string& control, int seconds);
    // True once most of the window has turned from what `before` showed
    // (a new picture come up through its fade).
    bool WaitForChange(const Capture& before, int seconds);
    // True once two shots one after the other hardly differ: no fade under
    // way (slow slides and zooms still allowed).
    bool WaitForSettled(int seconds);
    // True once a shot of the whole window passes the test.
    bool WaitForShot(const std::function<bool(const Capture&)>& shows, int seconds) const;
    // True once the game's own arrow shows with its tip on the window point.
    bool WaitForPointer(int x, int y, int seconds);
    // Clicks the middle of the control as the layout places it.
    ::testing::AssertionResult ClickControl(const std::string& dialog, const std::string& control);
    // Moves the mouse to the window point and clicks once the game draws its
    // pointer there, the arrow or the hourglass: only then has the widget
    // under it seen the pointer arrive.
    ::testing::AssertionResult Click(int x, int y);
    // The same on the board, once the arrow shows there: the hourglass says
    // every worker is busy and the board turns the click down. A tutorial
    // popup opening meanwhile ends the wait without a click (the level
    // stands still under it); the log tells the caller.
    ::testing::AssertionResult ClickWithAFreeWorker(int x, int y);
    // Succeeds once the game has drawn a frame after all the input sent so
    // far: the pointer, moved a few pixels sideways, shows there.
    ::testing::AssertionResult WaitForInputTaken();
    // Closes every tutorial popup the log shows open with its button; the
    // number it closed.
    int CloseTutorials();
    // Saves the window as NN-name.png in the artefact folder and prints the
    // time since the start beside its name; its capture.
    Capture Checkpoint(const std::string& name);
    // Copies the game's log beside the pictures.
    void KeepLog() const;

private:
    bool WaitForButtonState(const std::string& dialog, const std::string& control, bool shown, int seconds);
    // The middle of the last tutorial popup's button: the layout's place,
    // moved as far as the log says the popup went to leave its subject in
    // sight.
    k3test::ScreenPoint TutorialButton() const;
    // Moves the mouse there and waits until a shot passes the test; fails
    // with `what` and the last shot kept beside the checkpoints.
    ::testing::AssertionResult PointAt(int x, int y, const std::function<bool(const Capture&)>& shows,
                                       const std::string& what, int seconds);
    // A click of the left button where the mouse is, at (x, y).
    ::testing::AssertionResult Press(int x, int y);

    k3test::GameProgram game;
    k3test::DialogLayout layout;
    std::unique_ptr<k3test::DesktopInput> input;
    std::string display;
    std::string artefacts;
    std::chrono::steady_clock::time_point started;
    int checkpoints = 0;
    int tutorialsClosed = 0;
    // Where the mouse was sent last.
    k3test::ScreenPoint mouse;
    // The step WaitForInputTaken moves it sideways, its sign turned each
    // time: far enough that the pointer left behind fails the test for the
    // new place.
    int nudge = 8;
};

// Wooden buttons: red over green over blue, bright enough to be out of a fade.
bool IsWood(uint32_t rgb);
// True when the capture shows the game's arrow pointer with its tip there.
bool PointerShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& tip);
// True when it shows the hourglass (every worker busy) with its waist there.
bool BusyPointerShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& waist);
// The lit top edge of a wooden button: brighter than any plain wood.
bool IsButtonHighlight(uint32_t rgb);
// True when the capture shows a whole button centred on the point.
bool ButtonShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& centre);
// True when it shows both ends of the red ribbon that asks for the click
// that starts a level, faded in.
bool StartRibbonShows(const Playthrough::Capture& shot);
