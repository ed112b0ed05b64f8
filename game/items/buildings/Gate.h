#pragma once

#include "game/items/buildings/Building.h"

// A gate of the township: once the township is complete its keeper and
// banner fade in over it (the overlay), and stay for the rest of the level.
// Its keeper never cheers at the win.
class Gate : public Building {
public:
    Gate();
    ~Gate() override;

    std::string GetClassName() const override { return "Gate"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    // The overlay fades in by a quarter of the elapsed ms per update; the
    // building steps by ms + tickOffset, never by less than 0.
    void Update(int32_t ms) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void PlayWorkerHappy() override {}

    // The township is done: the overlay starts fading in, the gate's
    // animation from a random point and its clock a little off the others'.
    void SwitchOverlayOn();

    bool overlayOn = false;
    // ms added to each update of the building (-1..1).
    int32_t tickOffset = 0;
    // 0..255.
    int32_t overlayAlpha = 0;

private:
    // ms of fading not yet turned into alpha (under 4).
    int32_t fadeCarry = 0;
};
