#pragma once

#include "game/items/LevelItem.h"

// A bonus to pick up.
class Bonus : public LevelItem {
};
