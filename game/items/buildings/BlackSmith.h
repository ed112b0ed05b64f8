#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/KindEffect.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"

// A blacksmith: hammers (with a ring on every blow) and looks at his work
// by turns, with smoke and sparks from the forge, while a cycle runs. His
// levels speed the workers' work; his product is a bonus lasting his
// period ("gen_time").
class BlackSmith : public Building, public IMultiAnimObjectListener {
public:
    BlackSmith();
    ~BlackSmith() override;

    std::string GetClassName() const override { return "BlackSmith"; }
    void Draw(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    counted::ptr<LevelItem> CreateBonusProduct() override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    WorkerScene scene;
    Vela::VelaImage* hitImage = nullptr;
    Vela::VelaImage* viewImage = nullptr;
    KindEffect smithEffect;

private:
    float ForgeX() const;
    float ForgeY() const;
};
