#pragma once

#include "game/items/LevelItem.h"

// A resource workers take: food, wood, stones, gold or water.
class ResourceItem : public LevelItem {
};
