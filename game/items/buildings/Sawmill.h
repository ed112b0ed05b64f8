#pragma once

#include "game/items/buildings/Building.h"

// A sawmill: the saw turns while a cycle runs and rests as a still picture
// otherwise.
class Sawmill : public Building {
public:
    Sawmill();
    ~Sawmill() override;

    std::string GetClassName() const override { return "Sawmill"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void OnStateBegin(const NState* state) override;

    Vela::VelaImage* staticImage = nullptr;
};
