/*
 * Gives board elements default cell storage, hit testing and drawing; DrawPlain falls back to the
 * virtual Draw, the other passes draw nothing.
 */
#include "game/board/elements/BaseElement.h"

void BaseElement::SetCell(int32_t column, int32_t row)
{
    cell = { row, column };
    drawCell = { row, column };
}

void BaseElement::SetCenterCell(int32_t column, int32_t row)
{
    centerCell = { row, column };
}

bool BaseElement::HitTest(int32_t x, int32_t y) const
{
    if (hidden && !accessible)
        return false;
    int32_t dx = x - centerX;
    int32_t dy = y - centerY;
    // Squaring drops the sign: with halfWidthSquared 100, dx -9 is inside and -10 is not.
    return dx * dx < halfWidthSquared && dy * dy < halfHeightSquared;
}

void BaseElement::Draw(Vela::Graphics*) {}

void BaseElement::DrawAbove(Vela::Graphics*) {}

void BaseElement::DrawPlain(Vela::Graphics* graphics)
{
    Draw(graphics);
}

void BaseElement::DrawOverlay(Vela::Graphics*) {}
