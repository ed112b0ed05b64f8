#pragma once

#include "game/items/LevelItem.h"

// A key to pick up.
class Key : public LevelItem {
};
