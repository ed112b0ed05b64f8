#pragma once

#include "game/items/Building.h"

// A pump house that produces water.
class PumpHouse : public Building {
};
