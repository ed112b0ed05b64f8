#pragma once

#include "game/items/LevelItem.h"

// A bridge to repair.
class Bridge : public LevelItem {
};
