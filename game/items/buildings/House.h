#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"

// Dwellings, the market, the barracks and the guard tower. The market's
// crier and the barracks' archer play their scene while the building stands
// in working order; the others show their own animation. Finishing a
// market, barracks or guard tower sounds.
class House : public Building, public IMultiAnimObjectListener {
public:
    House();
    ~House() override;

    std::string GetClassName() const override { return "House"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void OnStateEnd(const NState* state) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    WorkerScene scene;
    // The scene's pictures; none for a kind without a scene.
    Vela::VelaImage* firstImage = nullptr;
    Vela::VelaImage* secondImage = nullptr;

private:
    bool HasScene() const { return firstImage || secondImage; }
};
