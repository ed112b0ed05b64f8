#pragma once

#include "game/items/Building.h"

// A brewery.
class Brewery : public Building {
};
