#pragma once

#include "game/items/LevelItem.h"

// An item that shows a particle effect.
class EffectItem : public LevelItem {
};
