#pragma once

#include "game/items/buildings/Building.h"

// A storehouse.
class Store : public Building {
};
