#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/KindEffect.h"

// A stone pit: dust rises over it while a cycle runs, a new puff each time
// the last has died out.
class Stonepit : public Building {
public:
    Stonepit();
    ~Stonepit() override;

    std::string GetClassName() const override { return "Stonepit"; }
    void Draw(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void OnStateBegin(const NState* state) override;

    KindEffect dustEffect;
};
