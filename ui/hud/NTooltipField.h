#pragma once

#include "ui/hud/Tooltip.h"
#include "ui/widgets/Widget.h"

#include <string>

namespace Vela {

// A full-screen layer holding one tooltip above its sibling controls: it
// takes no mouse input and lies at z-order 1. The tooltip uses the field's
// size as its limits, the font "FONT_INGAME_TASK_10" and the background
// "IMG_II_TIPS_BG"; hide it through GetTooltip().Hide().
class NTooltipField : public Widget {
public:
    // id: the field's control id (its widget name). Throws
    // ResourceManagerException when the font is not loaded.
    explicit NTooltipField(const std::string& id);

    // The point (x, y) with half-height rect.height, background 0.
    void ShowOverRect(const Rect& rect, const std::wstring& text);
    void Update() override;
    void Draw(Graphics* graphics) override;

    Tooltip& GetTooltip() { return tooltip; }

private:
    Tooltip tooltip;
    // Whether the last update had something on screen, so the fade-out's
    // last frame is drawn too.
    bool wasShowing = false;
};

} // namespace Vela
