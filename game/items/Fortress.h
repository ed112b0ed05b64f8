#pragma once

#include "game/items/Building.h"

// A fortress.
class Fortress : public Building {
};
