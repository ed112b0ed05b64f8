#pragma once

#include "tests/support/DesktopInput.h"
#include "tests/support/DialogLayout.h"
#include "tests/support/GameProgram.h"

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
    // True once the log holds the line at least `times` times.
    bool WaitForCount(const std::string& line, int times, int seconds) const;
    // The game's window as it shows now; empty when it cannot be read.
    Capture Shoot() const;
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
    // True once the game's own arrow shows with its tip on the window point.
    bool WaitForPointer(int x, int y, int seconds);
    // Clicks the middle of the control as the layout places it.
    bool ClickControl(const std::string& dialog, const std::string& control);
    bool Click(int x, int y);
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
    // True once a shot of the whole window passes the test.
    bool WaitForShot(const std::function<bool(const Capture&)>& shows, int seconds) const;

    k3test::GameProgram game;
    k3test::DialogLayout layout;
    std::unique_ptr<k3test::DesktopInput> input;
    std::string display;
    std::string artefacts;
    std::chrono::steady_clock::time_point started;
    int checkpoints = 0;
    int tutorialsClosed = 0;
};

// Wooden buttons: red over green over blue, bright enough to be out of a fade.
bool IsWood(uint32_t rgb);
// True when the capture shows the game's arrow pointer with its tip there.
bool PointerShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& tip);
// The lit top edge of a wooden button: brighter than any plain wood.
bool IsButtonHighlight(uint32_t rgb);
// True when the capture shows a whole button centred on the point.
bool ButtonShows(const Playthrough::Capture& shot, const k3test::ScreenPoint& centre);
