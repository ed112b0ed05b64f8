/*
 * Draws a string in the widget's own font and colour, puts the caller's font and colour back
 * afterwards, and moves the widget through Resize.
 */
#include "ui/hud/StaticTextWidget.h"

#include "ui/graphics/Graphics.h"

namespace Vela {

StaticTextWidget::StaticTextWidget(const Color& textColor, const std::wstring& newText, int32_t justify,
                                   VelaFont* textFont)
    : text(newText), color(textColor), justification(justify), font(textFont)
{
    mouseVisible = false;
}

void StaticTextWidget::Draw(Graphics* graphics)
{
    VelaFont* keptFont = graphics->GetFont();
    const Color keptColor = graphics->GetColor();
    graphics->SetFont(font);
    graphics->SetColor(color);
    // WriteString gets the x that the justification refers to: at width 200 that is 0 for left,
    // 100 for centre and 200 for right.
    int anchor = 0;
    if (justification == Graphics::kJustifyCentre)
        anchor = width / 2;
    else if (justification == Graphics::kJustifyRight)
        anchor = width;
    graphics->WriteString(text, anchor, 0, -1, justification);
    graphics->SetFont(keptFont);
    graphics->SetColor(keptColor);
}

void StaticTextWidget::Move(int newX, int newY)
{
    Resize(newX, newY, width, height);
}

void StaticTextWidget::MoveBy(int dx, int dy)
{
    Resize(x + dx, y + dy, width, height);
}

} // namespace Vela
