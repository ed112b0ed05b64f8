#pragma once

#include "game/items/buildings/Building.h"

// A fortress.
class Fortress : public Building {
};
