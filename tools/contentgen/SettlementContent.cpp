// The castle and the dwelling houses. The castle is the one building of
// grey stone, with towers and a keep under a blue roof; the houses are
// timbered cottages, the small one under a red roof, the big one two
// storeys under a blue-grey one, so the three are told apart at a glance.
// Each episode dresses them for its ground (EpisodeDress): its stone and
// walls, snow on the roofs, a heavier shadow on bright ground; the roof
// colours stay, so a kind is the same kind everywhere.

#include "tools/contentgen/SettlementContent.h"

#include "tools/contentgen/Cottage.h"
#include "tools/contentgen/Masonry.h"
#include "tools/contentgen/ShapeSheet.h"
#include "tools/palette/Palette.h"

#include <cmath>

using namespace contentgen;

namespace {


// Snow on a pointed roof from its apex down to `line`, between its eaves'
// slopes from (x0, eave) and (x1, eave).
void SnowCap(ShapeSheet& s, double x0, double x1, double apex, double eave, double line)
{
    const double cx = (x0 + x1) / 2;
    s.Fill([=](double x, double y) {
        const double t = (y - apex) / (eave - apex);
        return y >= apex && y < line + std::sin(x * 1.3) && std::abs(x - cx) <= (cx - x0) * t;
    }, kSnow);
}

// A round tower's body and a pointed roof.
void Tower(ShapeSheet& s, const EpisodeDress& dress, double x0, double x1, double top, double bottom)
{
    const Rgb stone = dress.castleStone;
    Masonry(s, x0, top + 8, x1, bottom, stone);
    s.Fill(Rect(x1 - 3, top + 8, x1, bottom), Shade(stone, 0.8));
    const double cx = (x0 + x1) / 2;
    s.Fill(Rect(cx - 0.8, top + 14, cx + 0.8, top + 19), palette::kInkTimber);
    s.Fill(Triangle(x0 - 1.5, top + 9, cx, top - 2, x1 + 1.5, top + 9), palette::kTowerRoof);
    s.Fill(Triangle(cx, top - 2, x1 + 1.5, top + 9, cx + 1, top + 9), Shade(palette::kTowerRoof, 0.72));
    s.Fill(Rect(x0 - 1.5, top + 8, x1 + 1.5, top + 9), Shade(palette::kTowerRoof, 0.55));
    if (dress.snow)
        SnowCap(s, x0 - 1.5, x1 + 1.5, top - 2, top + 9, top + 4);
}

bool Castle(const std::string& path, const EpisodeDress& dress)
{
    const Rgb stone = dress.castleStone;
    ShapeSheet s(64, 48);
    s.Fill(Rect(6, 30, 64, 48), palette::kInkTimber, dress.shadowAlpha);
    // The keep behind the curtain wall, its roof carrying the pennants.
    Masonry(s, 20, 12, 44, 30, Shade(stone, 0.92));
    s.Fill(Rect(41, 12, 44, 30), Shade(stone, 0.75));
    s.Fill(Triangle(17, 13, 32, 3, 47, 13), palette::kCastleRoof);
    s.Fill(Triangle(32, 3, 47, 13, 33, 13), Shade(palette::kCastleRoof, 0.72));
    s.Fill(Rect(17, 12, 47, 13), Shade(palette::kCastleRoof, 0.55));
    if (dress.snow)
        SnowCap(s, 17, 47, 3, 13, 8);
    for (double x : { 26.0, 37.0 }) {
        s.Fill(Rect(x - 1.5, 17, x + 1.5, 22), palette::kInkTimber);
        s.Fill(Rect(x - 0.5, 18, x + 0.5, 22), { 250, 226, 130 });
    }
    // The curtain wall with its battlement, and the gate under an arch.
    Battlement(s, 9, 56, 22, stone);
    if (dress.snow)
        for (double x = 9; x + 3 <= 56; x += 5)
            s.Fill(Rect(x, 22, x + 3, 23), kSnow);
    Masonry(s, 8, 26, 56, 46, stone);
    s.Fill(Rect(8, 44, 56, 46), Shade(stone, 0.65));
    s.Fill(Rect(24, 34, 40, 46), palette::kInkTimber);
    s.Fill(Disc(32, 34, 8), palette::kInkTimber);
    s.Fill(Rect(26, 35, 38, 46), { 120, 72, 34 });
    s.Fill(Disc(32, 35, 6), { 120, 72, 34 });
    for (double x = 28; x < 38; x += 3)
        s.Fill(Rect(x, 30, x + 1, 46), { 70, 70, 78 });
    s.Fill(Rect(26, 38, 38, 39), { 70, 70, 78 });
    // Two towers at the front corners.
    Tower(s, dress, 1, 13, 10, 47);
    Tower(s, dress, 51, 62, 10, 47);
    return s.Save(path);
}

// A cottage with its lamp lit in the wall spot; `lampTop` and `lampBottom`
// reach above and below the spot, the lamp's frame a pixel round it.
bool LitCottage(const std::string& path, int width, int height, const CottageLook& look, int lampTop,
                int lampBottom)
{
    ShapeSheet s(width, height);
    const WallSpot spot = PaintCottage(s, look);
    s.Fill(Rect(spot.x - 3, spot.y - lampTop, spot.x + 3, spot.y + lampBottom), palette::kInkTimber);
    s.Fill(Rect(spot.x - 2, spot.y - lampTop + 1, spot.x + 2, spot.y + lampBottom - 1), { 250, 226, 130 });
    return s.Save(path);
}

bool House(const std::string& path, const EpisodeDress& dress)
{
    return LitCottage(path, 32, 32,
                      { dress.houseWall, { 196, 62, 44 }, 0.5, true, false, dress.snow, dress.footing }, 3, 3);
}

bool BigHouse(const std::string& path, const EpisodeDress& dress)
{
    return LitCottage(path, 48, 40,
                      { dress.bigHouseWall, { 70, 96, 160 }, 0.42, true, true, dress.snow, dress.footing }, 2, 4);
}

} // namespace

bool writeSettlementContent(const std::string& root, const EpisodeDress& dress)
{
    const std::string images = root + "images/" + dress.prefix;
    bool done = Castle(images + "castle.png", dress);
    done &= House(images + "house.png", dress);
    done &= BigHouse(images + "house_big.png", dress);
    return done;
}
