#include "game/frontend/flow/ComicsStep.h"

#include "ui/graphics/Graphics.h"

#include <cmath>

namespace {

// Content can push a layer so far (a huge zoom around a shifted centre)
// that its place passes the screen's integer coordinates; it is off every
// screen long before that and is not drawn.
constexpr float kFarOff = 1.0e6f;

} // namespace

void ComicsStep::Begin(int timeMs)
{
    // No picture is drawn at zoom 0, and the zoom centre's shift divides by
    // the start: 0 stands for the picture's own size.
    if (zoomStart == 0)
        zoomStart = 100;
    const float time = timeMs > 0 ? static_cast<float>(timeMs) : 0.0f;
    stepX = time > 0 ? (endX - startX) / time : 0.0f;
    stepY = time > 0 ? (endY - startY) / time : 0.0f;
    stepZoom = time > 0 ? (zoomEnd - zoomStart) / time : 0.0f;
    currentX = drawX = startX;
    currentY = drawY = startY;
    currentZoom = zoomStart;
}

void ComicsStep::Step()
{
    currentZoom += stepZoom * kStepMs;
    currentX += stepX * kStepMs;
    currentY += stepY * kStepMs;
    // The zoom grows the picture around its middle; shifting it back by the
    // growth of the centre's distance keeps the centre where it was.
    const float growth = currentZoom / zoomStart - 1.0f;
    drawX = currentX - growth * centreX;
    drawY = currentY - growth * centreY;
}

void ComicsStep::Draw(Vela::Graphics* graphics, float originX, float originY)
{
    if (!image || currentZoom <= 0)
        return;
    const float scale = currentZoom / 100.0f;
    const float x = originX + drawX, y = originY + drawY;
    if (!(std::fabs(x) < kFarOff && std::fabs(y) < kFarOff && scale < kFarOff))
        return;
    transform.Reset();
    transform.Scale(scale, scale);
    graphics->DrawImageTransform(image, transform, x, y);
}
