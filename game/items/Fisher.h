#pragma once

#include "game/items/Building.h"

// A fisher's hut that produces food.
class Fisher : public Building {
};
