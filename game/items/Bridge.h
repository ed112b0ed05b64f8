#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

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

    void ShowBuiltState();

    // The board's sparkle while the bridge is built; not owned.
    ItemParticle* buildEffect = nullptr;
};
