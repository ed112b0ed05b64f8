#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/KindEffect.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"

// A brewery: while it stands in working order its brewer idles and drinks
// by turns and steam rises from the vat, whether it produces or not.
class Brewery : public Building, public IMultiAnimObjectListener {
public:
    Brewery();
    ~Brewery() override;

    std::string GetClassName() const override { return "Brewery"; }
    void Draw(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    WorkerScene scene;
    Vela::VelaImage* idleImage = nullptr;
    Vela::VelaImage* drinkImage = nullptr;
    KindEffect breweryEffect;

private:
    float SteamX() const;
    float SteamY() const;
};
