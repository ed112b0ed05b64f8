#pragma once

#include "game/items/LevelItem.h"

// A guard that blocks a way until its action is done: idol, cart, breakable.
class IdolGuard : public LevelItem {
};
