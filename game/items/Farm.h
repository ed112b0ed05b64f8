#pragma once

#include "game/items/buildings/Building.h"

// A farm that produces food.
class Farm : public Building {
};
