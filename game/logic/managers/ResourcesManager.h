#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/stock/BaseManager.h"
#include "game/items/LevelItem.h"

#include <vector>

// Keeps the level's resource generators (all but the bonus generators) at
// hand, in board order, as they were at level set-up.
class ResourcesManager : public BaseManager {
public:
    ~ResourcesManager() override;

    // Collects the generators and registers with the events manager.
    void Init(LevelBoard* owner) override;

    const std::vector<counted::ptr<LevelItem>>& GetGenerators() const { return generators; }

private:
    std::vector<counted::ptr<LevelItem>> generators;
    bool listening = false;
};
