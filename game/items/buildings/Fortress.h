#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"

// A fortress: its guard paces and stands by turns while it is idle in
// working order; a burning fortress shows a big fire. Finishing its build or
// repair sounds the barracks' horn.
class Fortress : public Building, public IMultiAnimObjectListener {
public:
    Fortress();
    ~Fortress() override;

    std::string GetClassName() const override { return "Fortress"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void OnStateEnd(const NState* state) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    WorkerScene scene;
    // The unit animation picture the template gave.
    Vela::VelaImage* guardImage = nullptr;
    Vela::VelaImage* standImage = nullptr;
};
