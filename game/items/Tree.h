#pragma once

#include "game/items/LevelItem.h"

// A tree (or totem) the workers cut.
class Tree : public LevelItem {
};
