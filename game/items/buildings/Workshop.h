#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"

// A workshop: its craftsman sharpens (with a scrape each stroke) and looks
// at the blade by turns while a cycle runs. Its levels speed the workers'
// walking; its product is a bonus lasting its period ("gen_time").
class Workshop : public Building, public IMultiAnimObjectListener {
public:
    Workshop();
    ~Workshop() override;

    std::string GetClassName() const override { return "Workshop"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    counted::ptr<LevelItem> CreateBonusProduct() override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    WorkerScene scene;
    Vela::VelaImage* sharpImage = nullptr;
    Vela::VelaImage* lookImage = nullptr;
};
