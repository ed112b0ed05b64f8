#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

#include <memory>

// A pick-up (boots, clock, road, resource and action boosts) a worker
// collects at once; the level manager's bonus slots apply it once its comet
// reaches the bonus panel.
class Bonus : public LevelItem {
public:
    Bonus();
    ~Bonus() override;

    void DrawOverlay(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    // Taken at once: no timed action, no ring.
    void StartAction() override;
    void PlayResourceInEffect() override;
    void StartEffect() override;

    // Flies the bonus from the item to the bonus panel.
    void LaunchComet();
    // 1 boots, 2 clock, 3 resource boost, 4 road boost, 5 action boost, 0
    // any other subtype.
    static int32_t KindOf(const std::string& subtype);

    // Set by the building that made it.
    int32_t bonusTime = 0;
    std::unique_ptr<ItemParticle> bornEffect;
};
