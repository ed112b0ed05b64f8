#pragma once

#include "game/items/buildings/Building.h"

// A pump house: the pump works while a cycle runs; at rest its still
// picture stands where the worker pumps.
class PumpHouse : public Building {
public:
    PumpHouse();
    ~PumpHouse() override;

    std::string GetClassName() const override { return "PumpHouse"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void OnStateBegin(const NState* state) override;

    Vela::VelaImage* staticImage = nullptr;
};
