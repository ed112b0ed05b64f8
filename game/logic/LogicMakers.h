#pragma once

// Registers a maker for every per-level manager of the level logic with the
// board's ManagerMakerTable and the viking's with the ItemMakerTable, and
// installs the level tasks' host (the stock and the events manager). Called once by whoever assembles the game,
// before the first level is set up; calling it again changes nothing.
void RegisterLogicManagers();
