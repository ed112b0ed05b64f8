#pragma once

#include "game/items/buildings/Building.h"

// A fisher's hut that produces food.
class Fisher : public Building {
};
