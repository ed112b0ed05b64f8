#pragma once

#include "Playthrough.h"

#include "framework/properties/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What every scripted playthrough shares: the built game started windowed
// for a new player, the screens reached by their log lines and buttons, the
// way into a level, the developer keys from the pause menu, and the log
// checked at the end. Each wait is for a state, with room for a sanitizer
// build on a small, busy machine.
class PlaythroughRig : public ::testing::Test {
protected:
    static constexpr const char* kPlayer = "TESTER";
    static constexpr const char* kDeveloperKeys = "KWDF72";
    // A sanitizer build on a small machine starts in tens of seconds, and
    // the first screen after the logo waits for the whole content to load:
    // a minute when the machine's cores are all busy.
    static constexpr int kStartSeconds = 150;
    static constexpr int kScreenSeconds = 150;

    // The file of the source tree at the path.
    static std::string Source(const std::string& path);
    // The whole file; empty when it cannot be read.
    static std::string ReadText(const std::string& path);
    // A saved record file: its version byte and then exactly `bytes` of
    // record, left in `buffer` just past the version byte.
    static ::testing::AssertionResult OpenRecordFile(const std::string& path, size_t bytes, Vela::Buffer& buffer);

    // Starts the game; its checkpoint pictures go to the folder (emptied).
    void StartGame(const std::string& artefacts);
    void TearDown() override;

    // Waits for the screen's log line, then for its button to show.
    void Arrive(const std::string& line, int times, const std::string& dialog, const std::string& button);
    void PressButton(const std::string& dialog, const std::string& button);
    void AnswerPopup(const std::string& dialog, const std::string& button);
    // The first name typed for a new player, on to the main menu.
    void EnterTheFirstName();
    // From the main menu past the intro comics to the map.
    void MainMenuToTheMap();
    // The next `levels` levels won with the map's developer keys.
    void WinOnTheMap(int levels);
    // Back to the main menu and to the map again, which then selects the
    // first level not won.
    void ReopenTheMap();
    // The level screen loads, says it is ready and takes the click that
    // starts the level (its `times`-th start in this run).
    void StartLevel(int level, int times);
    // The board's start ribbon clicked once it shows; the level's first
    // tutorial popup says the level runs.
    void ClickToStart();
    // Escape opens the pause menu, the keys are typed there, and the menu
    // is closed and gone from the screen.
    void TurnOnDeveloperKeys();
    // The log holds the lines in that order and no line of a failure.
    void CheckLog(const std::vector<std::string>& inOrder);

    std::unique_ptr<Playthrough> play;
};
