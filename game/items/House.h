#pragma once

#include "game/items/buildings/Building.h"

// A dwelling, market, guard tower or barracks: the township's buildings.
class House : public Building {
};
