#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/buildings/WorkerScene.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"

// A storehouse: its keeper stacks crates and reads the ledger by turns
// while it is idle in working order; its "add_value" (1 to 3) lets workers
// carry more, which its tooltip tells.
class Store : public Building, public IMultiAnimObjectListener {
public:
    Store();
    ~Store() override;

    std::string GetClassName() const override { return "Store"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    // "\n", the colour and the carry text of add_value 1 to 3 (the colour
    // alone for another value); nothing for 0 or on the valley board.
    void GetInfoText(std::wstring& text, const std::wstring& linesColor) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    WorkerScene scene;
    Vela::VelaImage* workImage = nullptr;
    Vela::VelaImage* readImage = nullptr;
};
