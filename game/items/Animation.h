#pragma once

#include "game/items/LevelItem.h"

// A decoration that only plays its animation.
class Animation : public LevelItem {
};
