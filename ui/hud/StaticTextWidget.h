#pragma once

#include "ui/graphics/Color.h"
#include "ui/widgets/Widget.h"

#include <cstdint>
#include <string>

namespace Vela {

class VelaFont;

// One line of text at the top of the widget, anchored at its left edge,
// centre or right edge by the justification (-1, 0, 1). Takes no mouse
// input; the owner replaces the text directly. The font is not owned.
class StaticTextWidget : public Widget {
public:
    StaticTextWidget(const Color& color, const std::wstring& text, int32_t justification, VelaFont* font);

    void Draw(Graphics* graphics) override;
    // Keeps width and height.
    void Move(int newX, int newY) override;
    virtual void MoveBy(int dx, int dy);

    std::wstring text;
    Color color;
    int32_t justification = 0;
    VelaFont* font = nullptr;
};

} // namespace Vela
