#pragma once

#include "game/items/LevelItem.h"

// A ladder: a transport link between two cells.
class Ladder : public LevelItem {
};
