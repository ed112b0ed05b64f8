#pragma once

#include "game/items/LevelItem.h"

// A rope: a transport link between two cells.
class Rope : public LevelItem {
};
