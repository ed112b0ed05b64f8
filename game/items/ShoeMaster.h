#pragma once

#include "game/items/Building.h"

// The shoemaker's building.
class ShoeMaster : public Building {
};
