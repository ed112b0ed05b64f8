// The goldmine, the stone pit and the market, in the settlement's look: a
// soft shadow to the lower right, light from the top left, a dark rim round
// every silhouette, and each kind's hue where a player looks first (the
// mine's gold roof and heaps, the pit's grey cut stone, the market's red
// and white awning over its goods).

#include "tools/contentgen/WorksContent.h"

#include "tools/contentgen/KindStrokes.h"
#include "tools/contentgen/Masonry.h"
#include "tools/contentgen/ShapeSheet.h"
#include "tools/palette/Palette.h"

#include <utility>

using namespace contentgen;
using namespace contentgen::kinds;

namespace {


// A heap of gold nuggets with a lit top, about seven pixels across.
void GoldHeap(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Ellipse(cx, cy, 3.6, 2.4), Shade(kGold, 0.82));
    s.Fill(Disc(cx - 1.4, cy - 0.6, 1.3), kGold);
    s.Fill(Disc(cx + 1.2, cy - 1.2, 1.2), Shade(kGold, 1.1));
    s.Fill(Disc(cx - 0.2, cy - 1.8, 0.7), { 255, 250, 200 });
}

// The hill the mine is dug into: a heap of boulders lit from the top left,
// grass on its crown and gold showing in the rock.
void MineHill(ShapeSheet& s)
{
    s.Fill(Ellipse(27, 44, 21, 4.5), { 20, 25, 15 }, 80);
    const Shape hill = Either(Ellipse(24, 31, 23, 15), Either(Ellipse(15, 22, 12, 9), Ellipse(33, 19, 11, 9)));
    s.Fill(hill, palette::kRock);
    s.Fill(Ellipse(14, 20, 8, 5), Shade(palette::kRock, 1.2));
    s.Fill(Ellipse(31, 16, 7, 4.5), Shade(palette::kRock, 1.14));
    s.Fill(Ellipse(8, 34, 6, 5), Shade(palette::kRock, 1.08));
    s.Fill(Without(hill, Either(Ellipse(22, 29, 23, 15), Either(Ellipse(13, 20, 12, 9), Ellipse(31, 17, 11, 9)))),
           Shade(palette::kRock, 0.68));
    s.Fill(Segment(5, 28, 11, 25, 0.5), Shade(palette::kRock, 0.7));
    s.Fill(Segment(38, 27, 44, 33, 0.5), Shade(palette::kRock, 0.7));
    s.Fill(Segment(26, 9, 30, 12, 0.5), Shade(palette::kRock, 0.75));
    for (double x : { 9.0, 14.0, 29.0, 35.0 })
        s.Fill(Ellipse(x, x < 20 ? 13.5 : 10.5, 3, 1.4), { 86, 150, 60 });
    for (auto [x, y] : { std::pair { 8.0, 29.0 }, { 39.0, 24.0 }, { 41.0, 35.0 }, { 20.0, 15.0 } }) {
        s.Fill(Disc(x, y, 1.1), kGold);
        s.Fill(Disc(x - 0.4, y - 0.4, 0.5), { 255, 250, 200 });
    }
}

// The timbered adit under its little gold roof; lit, a lamp burns inside.
void Adit(ShapeSheet& s, bool lit)
{
    s.Fill(Rect(18, 27, 30, 47), lit ? Rgb { 92, 64, 30 } : Rgb { 28, 22, 20 });
    if (lit) {
        // The lamp hung from the lintel lights the walls and the floor.
        s.Fill(Rect(18, 38, 30, 47), { 150, 108, 48 });
        s.Fill(Rect(18, 33, 30, 38), { 122, 86, 40 });
        s.Fill(Rect(23.5, 27, 24.5, 29), palette::kInkTimber);
        s.Fill(Disc(24, 30.5, 1.8), palette::kLamplightPale);
    }
    for (double x : { 15.0, 30.0 }) {
        s.Fill(Rect(x, 26, x + 3, 47), palette::kBeamDark);
        s.Fill(Rect(x, 26, x + 1, 47), Shade(palette::kBeamDark, 1.25));
    }
    s.Fill(Rect(14, 24, 34, 27), palette::kBeamDark);
    s.Fill(Rect(14, 24, 34, 25), Shade(palette::kBeamDark, 1.25));
    s.Fill(Triangle(11, 25, 24, 15, 37, 25), palette::kGoldRoof);
    s.Fill(Triangle(24, 15, 37, 25, 24, 25), Shade(palette::kGoldRoof, 0.74));
    for (double y = 18; y < 25; y += 2.5)
        s.Fill([=](double px, double py) { return py >= y && py < y + 0.8 && px > 24 - (py - 15) * 1.3 && px < 24 + (py - 15) * 1.3; },
               Shade(palette::kGoldRoof, 0.8));
    s.Fill(Rect(11, 24, 37, 25.5), Shade(palette::kGoldRoof, 0.55));
    // The rails out of the adit.
    s.Fill(Segment(21, 47, 22, 40, 0.45), { 70, 70, 78 });
    s.Fill(Segment(27, 47, 26, 40, 0.45), { 70, 70, 78 });
}

// A mine cart by the adit, holding gold.
void Cart(ShapeSheet& s)
{
    s.Fill(Rect(35, 38, 46, 44), palette::kBeamDark);
    s.Fill(Rect(35, 38, 46, 39), Shade(palette::kBeamDark, 1.3));
    s.Fill(Rect(35, 41, 46, 42), Shade(palette::kBeamDark, 0.75));
    GoldHeap(s, 40.5, 37.5);
    for (double x : { 37.5, 43.5 })
        s.Fill(Disc(x, 45, 1.7), { 50, 48, 52 });
}

bool Goldmine(const std::string& path)
{
    ShapeSheet s(48, 48, 13);
    for (int cel = 0; cel < 13; cel++) {
        s.Cel(cel);
        const bool lit = cel >= 10;
        MineHill(s);
        Adit(s, lit);
        Cart(s);
        for (int heap = 0; lit && heap < cel - 9; heap++)
            GoldHeap(s, 6 + heap * 5.5, 44.5 - (heap % 2) * 2);
    }
    return s.Save(path);
}

// One quarried step: a lit top, a cut face with its block joints below it.
void QuarryStep(ShapeSheet& s, double x0, double x1, double top, double face, double bottom, double light)
{
    s.Fill(Rect(x0, top, x1, face), Shade(palette::kCutStone, 1.12 * light));
    Masonry(s, x0, face, x1, bottom, Shade(palette::kCutStone, 0.74 * light));
    s.Fill(Rect(x0, face, x1, face + 1), Shade(palette::kCutStone, 0.6));
    s.Fill(Rect(x1 - 3, face, x1, bottom), Shade(palette::kCutStone, 0.62 * light));
}

// A cut block, lit on top and on its left face.
void Block(ShapeSheet& s, double x, double y, double w, double h)
{
    s.Fill(Rect(x, y, x + w, y + h), Shade(palette::kCutStone, 0.92));
    s.Fill(Rect(x, y, x + w, y + 2), Shade(palette::kCutStone, 1.15));
    s.Fill(Rect(x + w - 1.5, y + 2, x + w, y + h), Shade(palette::kCutStone, 0.7));
}

} // namespace

void contentgen::paintStonepit(ShapeSheet& s)
{
    s.Fill(Ellipse(27, 44, 22, 4.5), { 20, 25, 15 }, 80);
    // Three steps cut down into the hillside, the floor of the pit in front.
    s.Fill(Ellipse(24, 16, 20, 12), palette::kRock);
    s.Fill(Ellipse(18, 11, 10, 5), Shade(palette::kRock, 1.18));
    QuarryStep(s, 8, 40, 6, 10, 17, 1.0);
    QuarryStep(s, 3, 45, 17, 21, 28, 0.94);
    QuarryStep(s, 1, 47, 28, 31, 36, 0.88);
    s.Fill(Rect(1, 36, 47, 45), Shade(palette::kRock, 0.95));
    s.Fill(Rect(1, 44, 47, 45), Shade(palette::kRock, 0.65));
    // Cut blocks stacked for carting, and a pick.
    Block(s, 3, 37, 9, 7);
    Block(s, 12, 38, 8, 6);
    Block(s, 6, 31, 8, 6);
    s.Fill(Segment(22, 43, 27, 36, 0.6), kWood);
    s.Fill(Segment(24.5, 35.5, 29.5, 38, 0.7), { 90, 92, 104 });
    // The wooden crane lifting a block out of the pit.
    s.Fill(Rect(38, 12, 41, 45), kWood);
    s.Fill(Rect(38, 12, 39, 45), Shade(kWood, 1.25));
    s.Fill(Segment(39.5, 13, 25, 5, 1.0), kWood);
    s.Fill(Segment(39.5, 30, 33, 44, 0.8), Shade(kWood, 0.85));
    s.Fill(Segment(26, 6, 26, 21, 0.35), palette::kInkTimber);
    Block(s, 22, 21, 8, 6);
    s.Fill(Disc(39.5, 13, 1.5), Shade(kWood, 0.7));
}

namespace {

bool Stonepit(const std::string& path)
{
    ShapeSheet s(48, 48);
    paintStonepit(s);
    return s.Save(path);
}

// The market stall's awning: red and white stripes, scalloped at the front.
void Awning(ShapeSheet& s, double top, double bottom)
{
    for (int i = 0; i < 8; i++) {
        const double x0 = 1 + i * 5.75, x1 = x0 + 5.75;
        const Rgb stripe = i % 2 ? palette::kLinen : palette::kAwning;
        s.Fill(Rect(x0, top, x1, bottom), stripe);
        s.Fill(Rect(x0, top, x1, top + 2), Shade(stripe, 1.08));
        s.Fill(Disc((x0 + x1) / 2, bottom, 2.9), Shade(stripe, 0.9));
    }
    s.Fill(Rect(1, bottom - 1, 47, bottom), Shade(palette::kAwning, 0.7), 120);
}

} // namespace

void contentgen::paintMarket(ShapeSheet& s)
{
    s.Fill(Rect(5, 34, 48, 40), { 20, 25, 15 }, 80);
    // The hall behind the stall: a timbered wall under a red tiled roof.
    s.Fill(Rect(3, 8, 45, 37), palette::kWhitewash);
    for (double x : { 3.0, 17.0, 31.0, 43.0 })
        s.Fill(Rect(x, 8, x + 2, 37), palette::kBeamDark);
    s.Fill(Triangle(1, 9, 8, 1, 15, 9), Shade(palette::kAwning, 0.9));
    s.Fill(Rect(8, 1, 40, 9), Shade(palette::kAwning, 1.05));
    s.Fill(Triangle(33, 9, 40, 1, 47, 9), Shade(palette::kAwning, 0.72));
    for (double y = 3; y < 9; y += 2)
        s.Fill(Rect(8, y, 40, y + 0.7), Shade(palette::kAwning, 0.82));
    s.Fill(Rect(1, 8, 47, 9.5), Shade(palette::kAwning, 0.5));
    Awning(s, 12, 18);
    // Posts, the counter and the goods on it.
    for (double x : { 2.0, 44.0 }) {
        s.Fill(Rect(x, 12, x + 2.5, 39), palette::kBeamDark);
        s.Fill(Rect(x, 12, x + 1, 39), Shade(palette::kBeamDark, 1.3));
    }
    s.Fill(Rect(4, 28, 44, 31), Shade(kWood, 1.15));
    s.Fill(Rect(4, 31, 44, 38), kWood);
    for (double x = 8; x < 44; x += 6)
        s.Fill(Rect(x, 31, x + 0.8, 38), Shade(kWood, 0.7));
    for (auto [x, y] : { std::pair { 9.0, 26.0 }, { 13.0, 26.0 }, { 11.0, 23.5 } }) {
        s.Fill(Disc(x, y, 2.1), palette::kFood);
        s.Fill(Disc(x - 0.6, y - 0.7, 0.6), { 255, 200, 160 });
    }
    s.Fill(Ellipse(21, 26, 3.5, 2), { 214, 166, 96 });
    s.Fill(Ellipse(21, 24, 3, 1.7), { 232, 190, 120 });
    for (int i = 0; i < 3; i++)
        s.Fill(Ellipse(30, 27 - i * 1.5, 3, 1.2), Shade(kGold, 1.0 - 0.08 * i));
    s.Fill(Ellipse(38, 26, 4, 1.8), { 110, 150, 190 });
    s.Fill(Triangle(41, 26, 44, 24, 44, 28), { 110, 150, 190 });
}

namespace {

bool Market(const std::string& path)
{
    ShapeSheet s(48, 40);
    paintMarket(s);
    return s.Save(path);
}

} // namespace

bool writeWorksContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = Goldmine(at + "b_goldmine.png");
    done &= Stonepit(at + "b_stonepit.png");
    done &= Market(at + "b_market.png");
    return done;
}
