#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/managers/IBuildingBoosts.h"
#include "game/board/stock/BaseManager.h"
#include "game/items/buildings/Building.h"

#include <vector>

namespace Vela {
class GlobalValues;
}

// Keeps the level's buildings at hand: re-plans their work when something
// that matters to them happens, gives the workshop's and the blacksmith's
// speed boosts and the storehouses' carry bonus, lists storehouses for the
// workers and forwards the upper drawing layer. The lists are made once, at
// Init: buildings placed later are not in them.
class BuildingsManager : public BaseManager, public IBuildingBoosts {
public:
    // The boost per building level comes from the globals (not owned; null
    // gives no boost).
    explicit BuildingsManager(const Vela::GlobalValues* globals);
    BuildingsManager();
    ~BuildingsManager() override;

    // Collects the buildings and registers with the events manager (raises
    // counted::NullPointerException when there is none).
    void Init(LevelBoard* owner) override;
    void OnEvent(Event* event) override;

    // IBuildingBoosts.
    float GetWorkshopBoost() override { return LevelBoost(workshop); }
    float GetBlacksmithBoost() override { return LevelBoost(blacksmith); }
    int32_t GetStoreAddValue() override;

    // The storehouses, in board order, with someone living in them, or
    // (occupiedOnly false) also empty ones in normal status that the roads
    // reach. Appends to result.
    void GetStorehouses(std::vector<counted::ptr<Building>>& result, bool occupiedOnly) const;
    // The buildings' upper layer, over every item.
    void DrawOverlays(Vela::Graphics* graphics);

    const std::vector<counted::ptr<Building>>& GetBuildings() const { return buildings; }
    float GetBoostPerLevel() const { return boostPerLevel; }

private:
    float LevelBoost(const counted::ptr<Building>& building) const;

    std::vector<counted::ptr<Building>> buildings;
    std::vector<counted::ptr<Building>> storehouses;
    counted::ptr<Building> blacksmith;
    counted::ptr<Building> workshop;
    float boostPerLevel = 0.0f;
    bool listening = false;
};
