#pragma once

#include "game/items/LevelItem.h"

// A key a worker collects; it blinks from the start and reports to the
// level tasks when taken.
class Key : public LevelItem {
public:
    Key();
    ~Key() override;

    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void CompleteAction() override;
};
