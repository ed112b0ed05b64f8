#pragma once

#include "game/items/Building.h"

// A boat station: a transport link over water.
class BoatStation : public Building {
};
