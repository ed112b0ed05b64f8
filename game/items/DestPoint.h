#pragma once

#include "game/items/LevelItem.h"

// Where a transport link or a unit's walk ends: a marker that is never shown.
class DestPoint : public LevelItem {
public:
    void SetVisible(bool) override { visible = false; }
};
