/*
 * Draws a progress bar as two layers centred on one point, with the fill layer cropped to the
 * fraction rather than scaled.
 */
#include "ui/hud/SimpleProgressBar.h"

#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"

#include <algorithm>

namespace Vela {

void SimpleProgressBar::Draw(float x, float y, Graphics* graphics)
{
    if (fraction <= 0)
        return;
    if (backgroundImage) {
        Transform identity;
        graphics->DrawImageTransformCell(backgroundImage, identity, backgroundRow, 0, x, y);
    }
    if (!fillImage)
        return;
    // More than full would read past the fill cel into its neighbour.
    const float shown = std::min(fraction, 1.0f);
    const float w = static_cast<float>(fillImage->GetCelWidth());
    const float h = static_cast<float>(fillImage->GetCelHeight());
    const float rowTop = static_cast<float>(fillRow) * h;
    if (vertical) {
        const float filled = shown * h;
        // The empty part is cut to whole pixels, and the same amount moves the destination down
        // and the source in, so the fill stays in register with the background: at h = 40 and
        // fraction 0.25, filled is 10 and empty is 30.
        const int empty = static_cast<int>(h - filled);
        graphics->DrawImageF(fillImage, x - w / 2, y - h / 2 + static_cast<float>(empty),
                             FRect { 0, rowTop + static_cast<float>(empty), w, filled });
    } else {
        graphics->DrawImageF(fillImage, x - w / 2, y - h / 2, FRect { 0, rowTop, shown * w, h });
    }
}

} // namespace Vela
