#pragma once

#include "game/items/LevelItem.h"

// What a fire leaves behind.
class Afterfire : public LevelItem {
};
