#pragma once

#include "game/items/buildings/Building.h"

// A pump house that produces water.
class PumpHouse : public Building {
};
