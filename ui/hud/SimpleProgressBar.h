#pragma once

#include <cstdint>

namespace Vela {

class Graphics;
class VelaImage;

// A small fill bar drawn by its owner at a point: a background cel with a
// fill cel over it, cut to the fraction from the left, or from the bottom
// when vertical. Nothing at all is drawn at fraction 0. Images are not owned.
class SimpleProgressBar {
public:
    virtual ~SimpleProgressBar() = default;

    // Centred on (x, y).
    void Draw(float x, float y, Graphics* graphics);

    VelaImage* backgroundImage = nullptr;
    int32_t backgroundRow = 0;
    VelaImage* fillImage = nullptr;
    int32_t fillRow = 0;
    bool vertical = false;
    float fraction = 0;
};

} // namespace Vela
