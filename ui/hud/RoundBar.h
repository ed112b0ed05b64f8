#pragma once

#include <cstdint>

namespace Vela {

class Graphics;
class VelaImage;

// An item's round indicator, drawn by its owner at a point during its own
// drawing. The kind picks the pictures: 1 image B, 2 image A, 3 image A with
// the pie, 4 image B with the pie, 5 image A under the overlay. The pie is a
// fan of the pie image that fills clockwise from straight up as the fraction
// goes from 0 to 1, in 64 steps. Images are not owned and may be null.
class RoundBar {
public:
    static constexpr int kPieSteps = 64;

    virtual ~RoundBar() = default;

    // Every picture centred on (x, y).
    void Draw(float x, float y, Graphics* graphics);
    // Triangles the pie is drawn with at the current fraction (0 to 64).
    int PieTriangleCount() const;

    VelaImage* overlayImage = nullptr;
    VelaImage* pieImage = nullptr;
    VelaImage* imageA = nullptr;
    VelaImage* imageB = nullptr;
    int32_t overlayRow = 0;
    int32_t aRow = 0;
    int32_t bRow = 0;
    int32_t kind = 1;
    float fraction = 0;

private:
    static void DrawCentred(VelaImage* image, int row, float x, float y, Graphics* graphics);
    void DrawPie(float x, float y, Graphics* graphics);
};

} // namespace Vela
