/*
 * Paints one translucent fill over its area; the first Draw sets the drawn flag, which nothing
 * here clears.
 */
#include "ui/dialogs/BlackWidget.h"

#include "ui/graphics/Graphics.h"

namespace Vela {

BlackWidget::BlackWidget(int screenWidth, int screenHeight)
{
    Resize(0, 0, screenWidth, screenHeight);
    clip = false;
}

void BlackWidget::Draw(Graphics* graphics)
{
    graphics->SetColor(Color(0, 0, 0, 128));
    graphics->FillRect(0, 0, width, height);
    drawn = true;
}

} // namespace Vela
