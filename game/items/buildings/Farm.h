#pragma once

#include "game/items/buildings/Building.h"
#include "toolkit/anim/AnimObject.h"

// A farm: its farmer works the field while a production cycle runs, and the
// harvest sounds as each cycle begins.
class Farm : public Building {
public:
    Farm();
    ~Farm() override;

    std::string GetClassName() const override { return "Farm"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void OnStateBegin(const NState* state) override;

    // The farmer, from the unit animation picture.
    AnimObject workerAnim;
};
