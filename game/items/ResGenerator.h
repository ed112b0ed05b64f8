#pragma once

#include "game/items/LevelItem.h"

// Something that grows a resource now and then (a bush).
class ResGenerator : public LevelItem {
};
