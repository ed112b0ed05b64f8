#pragma once

#include "game/items/buildings/Building.h"

// A gold mine: its picture lights up while a cycle runs, one cel per level
// (cel level + 9); otherwise it shows the item's frame.
class Goldmine : public Building {
public:
    Goldmine();
    ~Goldmine() override;

    std::string GetClassName() const override { return "Goldmine"; }
    // Only the picture and the extra pictures: no shading, sway, effect
    // transform or doors.
    void DrawImage(Vela::Graphics* graphics, bool lit) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void OnStateBegin(const NState* state) override;
};
