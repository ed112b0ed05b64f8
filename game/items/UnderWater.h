#pragma once

#include "game/items/Building.h"

// A building under water.
class UnderWater : public Building {
};
