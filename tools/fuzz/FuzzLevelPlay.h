#pragma once

// Playing a level as the game screen does, shared by the level fuzz targets
// and the content mutator: the level is read as the game reads it and, when
// it loads without a content error, started on a real board with the real
// items and managers; every item is clicked once and the board ticks on a
// clock of its own.

#include <cstdint>
#include <functional>
#include <string>

class LevelBoard;
class LevelItem;

namespace k3fuzz {

// Loads the groups every level needs and registers the item and manager
// makers and the board world (once per process). StartRendering comes first.
void StartLevelWorld();
// All a level target needs, once per process: the content root with
// `ownFile` its own, the game's 1024 x 768 render window and the level world.
void StartLevelTarget(const std::string& ownFile);

// How a level is played once read.
struct PlayPlan {
    int steps = 20;
    uint32_t stepMs = 50;
    // Runs before each tick with the board and the tick's number.
    std::function<void(LevelBoard&, int)> onStep;
    // Clicks the board a few looks in; ClickEveryItem when not given.
    std::function<void(LevelBoard&)> click;
};

// Reads level `index` from "res/xml/levels/level<name>.xml" and, when the
// game would accept it, plays it as `plan` says. Content errors leave as
// the fatal-error host's exception or the resource manager's. False when
// the level was refused without an exception.
bool PlayLevel(int index, const std::string& name, const PlayPlan& plan);
// PlayLevel for a fuzz target: content the game refuses ends the input
// quietly, as the game's error box ends the game.
void PlayLevelUnlessRefused(int index, const std::string& name, const PlayPlan& plan);
// PlayLevel for `steps` ticks of `stepMs`, with `onStep` before each.
bool PlayLevel(int index, const std::string& name, int steps, uint32_t stepMs,
               const std::function<void(LevelBoard&, int)>& onStep = {});

// Clicks the visible items `wanted` accepts, in the board's order.
void ClickItems(LevelBoard& board, const std::function<bool(const LevelItem&)>& wanted);
// Clicks every visible item once, as a player trying the whole board.
void ClickEveryItem(LevelBoard& board);

} // namespace k3fuzz
