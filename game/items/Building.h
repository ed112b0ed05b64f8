#pragma once

#include "game/items/LevelItem.h"

// A building: the status of its current level, the first template of its
// upgrade chain, and whether the level started it broken.
class Building : public LevelItem {
public:
    static constexpr int kStatusBroken = 1;
    static constexpr int kStatusPlace = 2;
    static constexpr int kStatusNormal = 3;

    void SetFirstLevelTemplate(const counted::ptr<ItemTemplate>& first) override { firstLevelTemplate = first; }
    void BreakAtStart() override
    {
        status = kStatusBroken;
        brokenAtStart = true;
    }

    counted::ptr<ItemTemplate> firstLevelTemplate;
    int status = kStatusNormal;
};
