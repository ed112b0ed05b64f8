#pragma once

#include "game/items/buildings/Building.h"

// A gold mine.
class Goldmine : public Building {
};
