#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"

// A shoemaker: works and rests by turns while a cycle runs; the boots he
// makes are a bonus lasting as long as his period, which his level sets.
class ShoeMaster : public Building, public IMultiAnimObjectListener {
public:
    ShoeMaster();
    ~ShoeMaster() override;

    std::string GetClassName() const override { return "ShoeMaster"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    // The bonus with GetGenTime as its bonus time.
    counted::ptr<LevelItem> CreateBonusProduct() override;
    // 15000, 20000 or 25000 ms at levels 1, 2 and 3; 0 at any other level
    // ("gen_time" is not read).
    int32_t GetGenTime() override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    WorkerScene scene;
    Vela::VelaImage* idleImage = nullptr;
    Vela::VelaImage* workImage = nullptr;
};
