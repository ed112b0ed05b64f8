#pragma once

#include "game/items/buildings/Building.h"

// The workshop.
class Workshop : public Building {
};
