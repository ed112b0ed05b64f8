#pragma once

#include "game/items/buildings/Building.h"

// The blacksmith's building.
class BlackSmith : public Building {
};
