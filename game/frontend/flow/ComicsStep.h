#pragma once

#include "ui/graphics/Transform.h"

#include <string>

namespace Vela {
class Graphics;
class VelaImage;
}

// One picture layer of a comics page: it slides linearly from its start to
// its end offset and zooms linearly from its start to its end percentage
// over the page's time, keeping its zoom centre (a point relative to the
// picture's middle) still on the screen.
struct ComicsStep {
    static constexpr int kStepMs = 10;

    // Sets the per-millisecond steps for a page lasting timeMs and puts the
    // layer at its start; a start zoom of 0 becomes 100. A page without time
    // never moves its layers.
    void Begin(int timeMs);
    // One 10 ms step.
    void Step();
    // The picture's middle at (originX + drawX, originY + drawY), scaled by
    // the current zoom; nothing without an image or with no size left.
    void Draw(Vela::Graphics* graphics, float originX, float originY);

    std::string imageId;
    Vela::VelaImage* image = nullptr; // the resource manager's
    float startX = 0;
    float startY = 0;
    float endX = 0;
    float endY = 0;
    float centreX = 0;
    float centreY = 0;
    float zoomStart = 100; // percent
    float zoomEnd = 100;
    float drawX = 0;
    float drawY = 0;
    float currentX = 0;
    float currentY = 0;
    float currentZoom = 100;
    float stepX = 0; // per ms
    float stepY = 0;
    float stepZoom = 0;

private:
    Vela::Transform transform;
};
