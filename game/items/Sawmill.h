#pragma once

#include "game/items/Building.h"

// A sawmill that produces wood.
class Sawmill : public Building {
};
