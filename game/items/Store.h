#pragma once

#include "game/items/Building.h"

// A storehouse.
class Store : public Building {
};
