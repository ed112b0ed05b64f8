#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

#include <memory>

class XmlEffectAction;

// Whatever blocks a road until a worker clears it: rubble, wood, ice and
// stone blockades, craters, fires, and ground obstacles (swamps, cracks,
// sands) that darken softly instead of glowing. Blockades and craters
// fade out by their hide script in the last part of the clearing; a
// fire's flames are handed to the board to die out.
class Obstacle : public LevelItem {
public:
    Obstacle();
    ~Obstacle() override;

    // A fire is hit on its flames too, which rise from its effect point
    // above and beside its one cell.
    bool HitTest(int32_t x, int32_t y) const override;
    void Draw(Vela::Graphics* graphics) override;
    void DrawImage(Vela::Graphics* graphics, bool lit) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void UpdateVisuals(int32_t ms) override;
    void CompleteAction() override;
    Vela::TooltipText GetTooltip(bool forClick) override;

    // The obstacle leaves the board by its own script or fire (the worker
    // removes the others at once).
    bool HasRemovableSubtype() const;
    bool HasBlockerOutEffect() const;
    bool HideStarted() const { return hideStarted; }

    bool ground = false;
    bool fire = false;
    XmlEffect hideEffect;
    std::shared_ptr<XmlEffectAction> fadeAction;
    float fadeDuration = 0;
    // Only falls while the hide script runs.
    int32_t alpha = 255;
    bool hasHide = false;
    std::unique_ptr<ItemParticle> fireEffect;

private:
    bool HitsFlames(int32_t x, int32_t y) const;
    void StartHide();
    void DrawRemains(Vela::Graphics* graphics, const Vela::Color& shade);

    bool hideStarted = false;
};
