#pragma once

#include "game/items/buildings/Building.h"

// A boat station: a transport link over water.
class BoatStation : public Building {
};
