#pragma once

#include "game/items/Building.h"

// A gold mine.
class Goldmine : public Building {
};
