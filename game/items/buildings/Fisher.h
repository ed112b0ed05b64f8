#pragma once

#include "game/items/buildings/Building.h"
#include "toolkit/anim/AnimObject.h"

// A fisher's hut: the fisher casts while a cycle runs and one jumping fish
// per level shows in front; on the water episode he throws a net instead.
class Fisher : public Building {
public:
    Fisher();
    ~Fisher() override;

    std::string GetClassName() const override { return "Fisher"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void OnStateBegin(const NState* state) override;

    AnimObject workerAnim;
    // Added to the unit animation centre where the fisher is drawn.
    ItemPoint animOffset;

private:
    bool OnWaterEpisode() const;
};
