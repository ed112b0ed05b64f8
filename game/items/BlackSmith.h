#pragma once

#include "game/items/Building.h"

// The blacksmith's building.
class BlackSmith : public Building {
};
