#pragma once

#include "game/items/Building.h"

// The workshop.
class Workshop : public Building {
};
