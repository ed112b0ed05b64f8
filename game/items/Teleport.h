#pragma once

#include "game/items/LevelItem.h"

// A teleport: a transport link between two cells.
class Teleport : public LevelItem {
};
