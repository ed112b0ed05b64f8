#pragma once

#include "game/items/Building.h"

// The castle the workers start from.
class Castle : public Building {
};
