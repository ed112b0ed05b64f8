#pragma once

#include "game/items/buildings/Building.h"

// The shoemaker's building.
class ShoeMaster : public Building {
};
