#pragma once

#include "game/items/LevelItem.h"

// A wreck to clear.
class Wreck : public LevelItem {
};
