#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

#include <memory>

class XmlEffectAction;

// A find a worker digs up (flowers, sea stars, quest objects, infections):
// it fades out by its hide script near the end of the digging and then
// shows its found state; special finds vanish. Counts for the level tasks.
class Artefakt : public LevelItem {
public:
    Artefakt();
    ~Artefakt() override;

    NCell GetDrawCell() const override { return cell; }
    bool HitTest(int32_t x, int32_t y) const override;
    void DrawImage(Vela::Graphics* graphics, bool lit) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void UpdateVisuals(int32_t ms) override;
    void CompleteAction() override;
    Vela::TooltipText GetTooltip(bool forClick) override;

    void ShowFoundState();
    bool HideStarted() const { return hideStarted; }

    XmlEffect hideEffect;
    std::shared_ptr<XmlEffectAction> fadeAction;
    float fadeDuration = 0;
    int32_t alpha = 255;
    bool hasHide = false;
    std::unique_ptr<ItemParticle> flowerEffect;

private:
    void DrawHiding(Vela::Graphics* graphics);

    bool hideStarted = false;
};
