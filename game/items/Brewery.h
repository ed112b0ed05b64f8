#pragma once

#include "game/items/buildings/Building.h"

// A brewery.
class Brewery : public Building {
};
