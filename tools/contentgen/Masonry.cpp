/*
 * Paints castle stonework by layering flat fills on a ShapeSheet, base colour first and darker
 * shades of it over that.
 */
#include "tools/contentgen/Masonry.h"

namespace contentgen {

void Masonry(ShapeSheet& s, double x0, double y0, double x1, double y1, Rgb stone)
{
    s.Fill(Rect(x0, y0, x1, y1), stone);
    const Rgb joint = Shade(stone, 0.78);
    s.Fill([=](double x, double y) {
        // Past this test both offsets are non-negative, so the integer casts below round down.
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        const int row = static_cast<int>((y - y0) / 4);
        const bool course = y - y0 - row * 4 < 1;
        // Odd courses shift by half a stone: joints fall at offsets 0, 6, 12 on even rows and 3,
        // 9, 15 on odd ones.
        const double shift = row % 2 ? 3 : 0;
        const int column = static_cast<int>(x - x0 + shift);
        return course || column % 6 == 0;
    }, joint);
}

void Battlement(ShapeSheet& s, double x0, double x1, double top, Rgb stone)
{
    // Only whole merlons are drawn: a wall 12 wide gets them at 0 and 5, as one at 10 would
    // overrun.
    for (double x = x0; x + 3 <= x1; x += 5)
        s.Fill(Rect(x, top, x + 3, top + 4), stone);
    s.Fill(Rect(x0, top + 3, x1, top + 4), Shade(stone, 0.7));
}

void TowerRoof(ShapeSheet& s, double x0, double x1, double apex, double eave, Rgb roof)
{
    const double cx = (x0 + x1) / 2;
    s.Fill(Triangle(x0, eave, cx, apex, x1, eave), roof);
    s.Fill(Triangle(cx, apex, x1, eave, cx + 1, eave), Shade(roof, 0.72));
    s.Fill(Rect(x0, eave - 1, x1, eave), Shade(roof, 0.55));
}

} // namespace contentgen
