#pragma once

#include "game/items/LevelItem.h"

// An invisible marker that claims its cells and tells when it is reached.
class NotifyPoint : public LevelItem {
};
