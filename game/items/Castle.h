#pragma once

#include "game/items/buildings/Building.h"

// The castle the workers start from.
class Castle : public Building {
};
