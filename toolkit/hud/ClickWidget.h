#pragma once

#include "toolkit/effects/ClickEffect.h"
#include "ui/widgets/Widget.h"

// The full-screen layer that asks the player to click before a level runs:
// its ribbon sits near the bottom; a click or Enter posts event 74, and
// Escape goes on to the widget the owner names (the board, which opens its
// game menu). Lives here rather than in ui/hud because its ribbon is a
// toolkit effect.
class ClickWidget : public Vela::Widget {
public:
    ClickWidget();

    // The ribbon's text from "CLICK_TO_START" (a missing font or ribbon
    // picture raises the resource error).
    void RefreshTexts() override;
    void Update() override;
    void Draw(Vela::Graphics* graphics) override;
    void MouseDown(int localX, int localY, int clickCount) override;
    void KeyDown(int key) override;

    ClickEffect effect;
    // Where Escape goes; not owned, may be null.
    Vela::Widget* escapeTarget = nullptr;
};
