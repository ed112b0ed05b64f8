/*
 * Draws a round gauge at a point, with the kind choosing between one image, two stacked images and
 * an image under a pie. The base is drawn first so that the overlay or pie lies on top. The pie is
 * a fan of textured triangles, built anew on the stack in each draw from the current fraction.
 */
#include "ui/hud/RoundBar.h"

#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"
#include "ui/graphics/VelaTriVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vela {

void RoundBar::Draw(float x, float y, Graphics* graphics)
{
    switch (kind) {
    case 1:
        DrawCentred(imageB, bRow, x, y, graphics);
        break;
    case 2:
        DrawCentred(imageA, aRow, x, y, graphics);
        break;
    case 3:
    case 4:
        DrawCentred(kind == 3 ? imageA : imageB, kind == 3 ? aRow : bRow, x, y, graphics);
        if (overlayImage)
            DrawPie(x, y, graphics);
        break;
    case 5:
        DrawCentred(imageA, aRow, x, y, graphics);
        DrawCentred(overlayImage, overlayRow, x, y, graphics);
        break;
    default:
        break;
    }
}

int RoundBar::PieTriangleCount() const
{
    // A fraction past either end would wind the fan over itself.
    return std::clamp(static_cast<int>(fraction * 64.0), 0, kPieSteps);
}

void RoundBar::DrawCentred(VelaImage* image, int row, float x, float y, Graphics* graphics)
{
    if (!image)
        return;
    Transform identity;
    graphics->DrawImageTransformCell(image, identity, row, 0, x, y);
}

void RoundBar::DrawPie(float x, float y, Graphics* graphics)
{
    const int count = PieTriangleCount();
    if (!pieImage || count == 0)
        return;
    const float centreX = x - 0.5f;
    const float centreY = y - 0.5f;
    const float halfWidth = 0.5f * static_cast<float>(pieImage->GetWidth());
    const float halfHeight = 0.5f * static_cast<float>(pieImage->GetHeight());
    // Angle pi/2 points up on screen; growing angles turn clockwise.
    auto rim = [&](int step) {
        // A step is 1/64 of a turn: step 0 is the top and step 16, at angle pi, is the right-hand
        // side.
        const double angle = std::numbers::pi / 2 + step * std::numbers::pi / 32;
        const float c = static_cast<float>(std::cos(angle));
        const float s = static_cast<float>(std::sin(angle));
        // The texture coordinates follow the same angle as the position, so the pie uncovers the
        // picture without distorting it; the top takes (0.5, 0).
        return VelaTriVertex { centreX - c * halfWidth, centreY - s * halfHeight, 0.5f - 0.5f * c, 0.5f - 0.5f * s,
                               0xFFFFFFFFu };
    };
    // Sized for a full turn; the clamp in PieTriangleCount keeps the writes below inside it.
    VelaTriVertex vertices[kPieSteps * 3];
    for (int k = 1; k <= count; k++) {
        vertices[(k - 1) * 3] = VelaTriVertex { centreX, centreY, 0.5f, 0.5f, 0xFFFFFFFFu };
        // Each triangle begins at the rim point where the previous one ended, which leaves no gap.
        vertices[(k - 1) * 3 + 1] = rim(k - 1);
        vertices[(k - 1) * 3 + 2] = rim(k);
    }
    graphics->DrawTexturedTriangles(pieImage, vertices, count);
}

} // namespace Vela
