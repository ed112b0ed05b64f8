#pragma once

#include "game/items/Building.h"

// A dwelling, market, guard tower or barracks: the township's buildings.
class House : public Building {
};
