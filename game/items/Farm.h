#pragma once

#include "game/items/Building.h"

// A farm that produces food.
class Farm : public Building {
};
