#pragma once

#include "game/items/LevelItem.h"

// Something in the way of a road: rocks, craters, swamps.
class Obstacle : public LevelItem {
};
