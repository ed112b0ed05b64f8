#pragma once

#include "game/items/Building.h"

// A stone pit that produces stones.
class Stonepit : public Building {
};
