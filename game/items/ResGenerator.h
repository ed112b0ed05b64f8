#pragma once

#include "game/items/LevelItem.h"

// Something that grows a resource now and then (a bush), or gives bonuses
// in turns with the level's other bonus generators.
class ResGenerator : public LevelItem {
public:
    ResGenerator() { kindTag = "RES_GENERATOR"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override
    {
        LevelItem::Init(templates, entry);
        bonusCount = GetIntGameValue("bonus_count");
    }

    // Set and cleared by the bonus manager: a bonus generator may produce.
    bool turnFlag = false;
    // How many bonuses it still gives; the bonus manager counts it down.
    int32_t bonusCount = 0;
};
