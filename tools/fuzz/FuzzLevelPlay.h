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

namespace k3fuzz {

// Loads the groups every level needs and registers the item and manager
// makers and the board world (once per process). StartRendering comes first.
void StartLevelWorld();

// Reads level `index` from "res/xml/levels/level<name>.xml" and, when the
// game would accept it, plays it for `steps` ticks of `stepMs`. Content
// errors leave as the fatal-error host's exception or the resource
// manager's. False when the level was refused without an exception.
// `onStep`, when given, runs before each tick with the board and the
// tick's number.
bool PlayLevel(int index, const std::string& name, int steps, uint32_t stepMs,
               const std::function<void(LevelBoard&, int)>& onStep = {});

} // namespace k3fuzz
