#pragma once

#include "game/items/buildings/Building.h"

// The castle the workers live in: one pennant per level stacked over its
// gate, and its tooltip tells how many workers there are. Its "units" value
// is how many workers the level should have at its level.
class Castle : public Building {
public:
    Castle();
    ~Castle() override;

    std::string GetClassName() const override { return "Castle"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    // "\n", the colour, then "<n> " and the worker text for n workers.
    void GetInfoText(std::wstring& text, const std::wstring& linesColor) override;
    void OnStateEnd(const NState* state) override;
};
