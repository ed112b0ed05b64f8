/*
 * Paints a building in layers, later fills lying over earlier ones, so the order of the calls is
 * part of the picture. PaintCottage works out the wall, eave and door from the cel's size and the
 * look's roof share, then paints shadow, wall, door and windows. Roof comes last and overlaps the
 * wall's top, with RoofSnow laid over its shingles when asked for. The spot returned is computed
 * from the same wall and door edges.
 */
#include "tools/contentgen/Cottage.h"

#include "tools/contentgen/EpisodeDress.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {


// A window with a dark frame, lit glass and a cross of glazing bars.
void Window(ShapeSheet& s, double cx, double cy, double half)
{
    // The frame is one pixel wider than the glass on each side, so a half of 2 makes a 6 pixel
    // square.
    s.Fill(Rect(cx - half - 1, cy - half - 1, cx + half + 1, cy + half + 1), palette::kInkTimber);
    s.Fill(Rect(cx - half, cy - half, cx + half, cy + half), palette::kLamplight);
    s.Fill(Rect(cx - 0.5, cy - half, cx + 0.5, cy + half), palette::kBeam);
    s.Fill(Rect(cx - half, cy - 0.5, cx + half, cy + 0.5), palette::kBeam);
}

// Snow lying over the whole back slope and down the front one to a wavy
// edge, greyer-blue where the slopes turn from the light.
void RoofSnow(ShapeSheet& s, double right, double ridge, double eave)
{
    // These three shapes repeat the back slope in Roof, so a change to its outline has to be made
    // in both places.
    s.Fill(Triangle(3, ridge + 1, 6, 1, right - 5, 1), kSnow);
    s.Fill(Rect(6, 1, right - 5, ridge + 1), kSnow);
    s.Fill(Triangle(right - 5, 1, right - 2, ridge + 1, 3, ridge + 1), kSnow);
    const double depth = (eave + 2 - ridge) * 0.45;
    // The snow keeps the front slope's slanted sides and ends 45% of the way down, give or take
    // 1.2 pixels of wave.
    s.Fill([=](double x, double y) {
        const double t = (y - ridge) / (eave + 2 - ridge);
        return y >= ridge && y < ridge + depth + 1.2 * std::sin(x * 0.9) && x >= 3 - 3 * t && x < right - 2 + 3 * t;
    }, kSnow);
    s.Fill(Rect(right - 6, 1, right - 2, ridge + depth - 1), kSnowShade);
}

void Roof(ShapeSheet& s, const CottageLook& look, double right, double eave)
{
    // A cel 40 high with a roof share of 0.5 has its eave at 20, so the ridge is at 6.8 and the
    // front slope ends at 22.
    const double ridge = eave * 0.34;
    // The back slope, lit from above, then the front slope overhanging the
    // wall by a pixel on each side.
    s.Fill(Triangle(3, ridge + 1, 6, 1, right - 5, 1), Shade(look.roof, 1.22));
    s.Fill(Rect(6, 1, right - 5, ridge + 1), Shade(look.roof, 1.22));
    s.Fill(Triangle(right - 5, 1, right - 2, ridge + 1, 3, ridge + 1), Shade(look.roof, 1.22));
    s.Fill([=](double x, double y) {
        if (y < ridge || y >= eave + 2)
            return false;
        // t runs from 0 at the ridge to 1 at the lower edge, widening the slope from 3..right - 2
        // to 0..right + 1, still inside the cel.
        const double t = (y - ridge) / (eave + 2 - ridge);
        return x >= 3 - 3 * t && x < right - 2 + 3 * t;
    }, look.roof);
    // Rows of shingles.
    for (double y = ridge + 3; y < eave + 1; y += 3)
        s.Fill([=](double px, double py) {
            // Each row follows the same slanted sides, or its ends would stick out past the roof.
            const double t = (py - ridge) / (eave + 2 - ridge);
            return py >= y && py < y + 1 && px >= 3 - 3 * t && px < right - 2 + 3 * t;
        }, Shade(look.roof, 0.78));
    if (look.snow)
        RoofSnow(s, right, ridge, eave);
    else
        s.Fill(Rect(4, ridge, right - 3, ridge + 1), Shade(look.roof, 0.55));
    // Painted after the snow, so the chimney stays bare and stands in front of the ridge.
    if (look.chimney) {
        const double cx = right * 0.72;
        s.Fill(Rect(cx, ridge - 4, cx + 4, ridge + 3), { 150, 90, 70 });
        s.Fill(Rect(cx, ridge - 4, cx + 4, ridge - 3), palette::kInkTimber);
        s.Fill(Rect(cx + 3, ridge - 3, cx + 4, ridge + 3), Shade({ 150, 90, 70 }, 0.7));
    }
}

} // namespace

WallSpot PaintCottage(ShapeSheet& s, const CottageLook& look)
{
    const double w = s.celW;
    const double h = s.celH;
    const double right = w - 2; // room for the shadow
    const double bottom = h - 1;
    const double eave = h * look.roofShare;
    // The wall covers most of this, leaving two columns to the right and one row below as the
    // visible shadow.
    s.Fill(Rect(4, eave + 2, w, h), palette::kInkTimber, 70);
    s.Fill(Rect(2, eave, right, bottom), look.wall);
    // The wall's right part turns away from the light.
    s.Fill(Rect(right - 4, eave, right, bottom), Shade(look.wall, 0.82));
    s.Fill(Rect(2, eave, 3, bottom), palette::kBeam);
    s.Fill(Rect(right - 1, eave, right, bottom), palette::kBeam);
    // The roof hangs down to eave + 2, so this dark band starts just where it ends.
    s.Fill(Rect(2, eave + 2, right, eave + 4), Shade(look.wall, 0.7));
    s.Fill(Rect(2, bottom - 2, right, bottom), look.footing);
    const double door = (2 + right) / 2;
    // The door is 10 pixels high unless the wall is too low. At a roof share of 0.5, a cel 40 high
    // puts its top at 29; one 24 high puts it at 16, leaving 7.
    const double doorTop = std::max(eave + 4, bottom - 10);
    s.Fill(Rect(door - 4, doorTop - 1, door + 4, bottom), palette::kInkTimber);
    s.Fill(Rect(door - 3, doorTop, door + 3, bottom), palette::kDoorCottage);
    s.Fill(Rect(door - 0.5, doorTop, door + 0.5, bottom), Shade(palette::kDoorCottage, 0.7));
    s.Fill(Disc(door + 1.8, (doorTop + bottom) / 2, 0.7), { 230, 200, 90 });
    const double windowY = doorTop + 3.5;
    Window(s, right - 6.5, windowY, 2);
    // One window every 10 pixels: a cel 40 wide gets them at 8, 18 and 28.
    if (look.upperWindows)
        for (double x = 8; x < right - 4; x += 10)
            Window(s, x, eave + 7, 1.5);
    Roof(s, look, right, eave);
    // The middle between the wall's left edge and the door frame, and between the band and the
    // footing. A 40 x 40 cel with a roof share of 0.5 gives (9, 30.5).
    return { (2 + door - 4) / 2, (eave + 4 + bottom - 2) / 2 };
}

} // namespace contentgen
