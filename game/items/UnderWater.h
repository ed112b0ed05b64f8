#pragma once

#include "game/items/buildings/Building.h"

// A building under water.
class UnderWater : public Building {
};
