#pragma once

#include "game/items/buildings/Building.h"

// A stone pit that produces stones.
class Stonepit : public Building {
};
