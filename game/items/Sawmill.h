#pragma once

#include "game/items/buildings/Building.h"

// A sawmill that produces wood.
class Sawmill : public Building {
};
