#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

#include <memory>

// A bridge over water to build, or to repair when the level starts it
// broken. Its sheet holds the unbuilt bridge at cel "frame", the built one
// at "frame" + 1 and the broken one at "frame" + 2.
class Bridge : public LevelItem {
public:
    Bridge();
    ~Bridge() override;

    NCell GetDrawCell() const override { return cell; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void StartAction() override;
    void CompleteAction() override;
    Vela::TooltipText GetTooltip(bool forClick) override;
    void UpdateVisuals(int32_t ms) override;
    void Draw(Vela::Graphics* graphics) override;

    void ShowBuiltState();

    // The sparkle while the bridge is built. Owned while it runs, however
    // short its emission; once built, the board takes it to die out.
    std::unique_ptr<ItemParticle> buildEffect;
};
