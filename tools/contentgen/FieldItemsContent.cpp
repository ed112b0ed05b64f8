// The trees, stone heaps and berry bushes of every episode. Each episode's
// tree is its own kind (the meadow's broadleaf, a snowy fir, a date palm, a
// mountain pine) on the same trunk foot, so the template's cells hold any of
// them; stones and bushes keep their shapes and change their colours and
// weather.

#include "tools/contentgen/FieldItemsContent.h"

#include "engine/image/KImage.h"
#include "tools/contentgen/BoulderHeap.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/ShapeSheet.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace contentgen;

namespace {

uint32_t rgba(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16
        | static_cast<uint32_t>(a) << 24;
}


// A broadleaf tree filling its two cells by two: a light crown with a dark
// rim, lit from the top left, over a trunk, so it reads on grass and on the
// darker forest it stands at the edge of.
bool Broadleaf(const std::string& path)
{
    return writeImage(path, K_IMAGE_PNG, 32, 32, [](int x, int y) {
        const double dx = x - 15.5, dy = y - 12.5;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 12.5) {
            const double lit = std::clamp(0.5 - (dx + dy) / 30.0, 0.0, 1.0);
            return rgba(int(70 + 60 * lit), int(140 + 50 * lit), int(40 + 30 * lit), 255);
        }
        if (r < 14.0)
            return rgba(22, 52, 20, 255);
        const bool trunk = std::abs(x - 15.5) < 3.0 && y >= 24 && y < 31;
        if (trunk)
            return std::abs(x - 15.5) < 2.0 ? rgba(120, 78, 40, 255) : rgba(60, 36, 18, 255);
        const double shadow = std::hypot((x - 18.0) / 13.0, (y - 27.0) / 4.0);
        return shadow < 1.0 ? rgba(0, 0, 0, 70) : rgba(0, 0, 0, 0);
    });
}

// The meadow tree's trunk and ground shadow, which every episode's tree
// stands on, so its foot is where the template expects it.
void TreeFoot(ShapeSheet& s, int shadowAlpha)
{
    s.Fill(Ellipse(18, 27.5, 13, 4), { 10, 14, 24 }, shadowAlpha);
    s.Fill(Rect(12.5, 22, 18.5, 31), palette::kBarkDark);
    s.Fill(Rect(13.5, 22, 17.5, 31), palette::kBark);
}

// Three tiers of a conifer, widest at the bottom, lit on the left.
void ConiferTiers(ShapeSheet& s, Rgb needles, double top, double halfWidth)
{
    const double tierTops[3] = { top, top + 6, top + 12 };
    for (int tier = 0; tier < 3; tier++) {
        const double apex = tierTops[tier];
        const double foot = apex + 11;
        const double half = halfWidth * (0.55 + 0.225 * tier);
        s.Fill(Triangle(15.5, apex, 15.5 - half, foot, 15.5 + half, foot), Shade(needles, 0.72));
        s.Fill(Triangle(15.5, apex, 15.5 - half, foot, 15.5 + half * 0.25, foot), needles);
    }
}

// A fir whose tiers carry snow on their lit upper slopes and along their
// lower edges: white reads at its crown on any ground, the dark needles
// under it part the tree from the snowfield.
bool SnowyFir(const std::string& path, const EpisodeDress& dress)
{
    ShapeSheet s(32, 32);
    TreeFoot(s, dress.shadowAlpha);
    const Rgb needles { 34, 84, 66 };
    ConiferTiers(s, needles, 1, 14);
    for (int tier = 0; tier < 3; tier++) {
        const double apex = 1 + 6.0 * tier;
        const double half = 14 * (0.55 + 0.225 * tier);
        // A cap down the slope from the tier's tip, and a drift on its brim.
        s.Fill(Triangle(15.5, apex, 15.5 - half * 0.6, apex + 6.6, 15.5 + half * 0.35, apex + 4.5), kSnow);
        s.Fill(Triangle(15.5, apex + 1, 15.5 + half * 0.35, apex + 4.5, 15.5 + half * 0.5, apex + 7.5), kSnowShade);
        s.Fill(Rect(15.5 - half + 1.5, apex + 10, 15.5 + half - 3, apex + 11), kSnow);
    }
    return s.Save(path);
}

// A dark mountain pine, slimmer than the fir, its needles blue-green and a
// dusting of ash on the tiers' brims.
bool Pine(const std::string& path, const EpisodeDress& dress)
{
    ShapeSheet s(32, 32);
    TreeFoot(s, dress.shadowAlpha);
    ConiferTiers(s, { 70, 128, 96 }, 0, 11.5);
    for (int tier = 0; tier < 3; tier++) {
        const double brim = 11.0 + 6.0 * tier;
        const double half = 11.5 * (0.55 + 0.225 * tier);
        s.Fill(Rect(15.5 - half + 2, brim - 1, 15.5 - 1, brim), { 178, 174, 168 });
    }
    return s.Save(path);
}

// One frond from the crown's heart to its tip, bowed by `sag`, its lit
// upper half lighter than its lower.
void Frond(ShapeSheet& s, double cx, double cy, double angle, double length, double sag)
{
    const Rgb green { 86, 150, 56 };
    const double tx = cx + std::cos(angle) * length, ty = cy + std::sin(angle) * length + sag;
    const double mx = cx + std::cos(angle) * length * 0.55, my = cy + std::sin(angle) * length * 0.55 + sag * 0.2;
    s.Fill(Segment(cx, cy, mx, my, 2.4), Shade(green, 0.8));
    s.Fill(Segment(mx, my, tx, ty, 1.7), Shade(green, 0.8));
    s.Fill(Segment(cx, cy - 0.6, mx, my - 0.6, 1.4), green);
    s.Fill(Segment(mx, my - 0.5, tx, ty - 0.5, 0.9), Shade(green, 1.18));
}

// A date palm: a ringed trunk leaning a little, a crown of bowed fronds and
// a cluster of dates (the food colour) under them.
bool Palm(const std::string& path, const EpisodeDress& dress)
{
    ShapeSheet s(32, 32);
    s.Fill(Ellipse(19, 27.5, 13, 4), { 10, 14, 24 }, dress.shadowAlpha);
    s.Fill(Segment(15.5, 30, 17.5, 10, 2.6), palette::kBarkDark);
    s.Fill(Segment(15.5, 30, 17.5, 10, 1.8), { 150, 110, 66 });
    for (double y = 13; y < 30; y += 3)
        s.Fill(Rect(14, y, 19.5, y + 1), { 104, 72, 40 });
    const double cx = 17.5, cy = 9;
    const double angles[] = { -2.6, -1.9, -1.2, -0.5, 0.2, 0.9, 2.0, 2.9 };
    for (double angle : angles)
        Frond(s, cx, cy, angle, 13.5, std::cos(angle) * std::cos(angle) * 4.0);
    for (const auto& date : { std::pair { 15.5, 12.0 }, std::pair { 18.0, 12.8 }, std::pair { 20.0, 11.6 } })
        s.Fill(Disc(date.first, date.second, 1.6), { 204, 84, 36 });
    s.Fill(Disc(cx, cy, 2.2), { 70, 118, 44 });
    return s.Save(path);
}

bool Tree(const std::string& path, const EpisodeDress& dress)
{
    switch (dress.tree) {
    case TreeKind::SnowyFir: return SnowyFir(path, dress);
    case TreeKind::Palm: return Palm(path, dress);
    case TreeKind::Pine: return Pine(path, dress);
    default: return Broadleaf(path);
    }
}

// A heap of quarry stones to pick up, the front ones last.
bool Stones(const std::string& path, const EpisodeDress& dress)
{
    return writeImage(path, K_IMAGE_PNG, 32, 16, [&dress](int x, int y) {
        static const Boulder heap[] = { { 12, 6, 5, 3.5, 196 }, { 21, 6, 5, 3.5, 186 }, { 7, 10, 5.5, 4, 180 },
                                        { 16, 11, 6, 4, 200 }, { 25.5, 10.5, 5.5, 4, 176 } };
        return BoulderHeapPixel(x, y, heap, std::size(heap), { 16, 13.5, 15, 2.5, 0 },
                                { dress.stonesTint, dress.snow }, dress.shadowAlpha);
    });
}

// A berry bush filling its cell: dark leaves with a rim, and big red
// berries with a glint; under snow the leaves wear a white cap.
bool BerryBush(const std::string& path, const EpisodeDress& dress)
{
    return writeImage(path, K_IMAGE_PNG, 16, 16, [&dress](int x, int y) {
        const double r = std::sqrt((x - 7.5) * (x - 7.5) + (y - 8.0) * (y - 8.0));
        // Snow lies over the bush's top, over the upper berries' crowns too.
        if (dress.snow && r < 6.0 && y < 4.6 + 0.8 * std::sin(x * 1.1))
            return rgba(kSnow.r, kSnow.g, kSnow.b, 255);
        const double berries[5][2] = { { 5, 5 }, { 10.5, 4.5 }, { 8, 8.5 }, { 4.5, 11 }, { 11, 11 } };
        for (const auto& berry : berries) {
            const double d = std::hypot(x - berry[0], y - berry[1]);
            if (d < 2.3)
                return d < 0.8 && x < berry[0] ? rgba(255, 200, 200, 255) : rgba(215, 30, 45, 255);
        }
        const Rgb rim = dress.leafRim;
        return r < 7.5 - 1.5 ? rgba(dress.leaf.r, dress.leaf.g, dress.leaf.b, 255)
            : r < 7.5        ? rgba(rim.r, rim.g, rim.b, 255)
                             : rgba(0, 0, 0, 0);
    });
}

// A prickly pear: flat pads with spines, red fruit on their rims.
bool CactusBush(const std::string& path, const EpisodeDress& dress)
{
    ShapeSheet s(16, 16);
    s.Fill(Ellipse(9, 14, 7, 2), { 10, 14, 24 }, dress.shadowAlpha);
    const Rgb pad = dress.leaf;
    s.Fill(Ellipse(7.5, 10.5, 4, 4.8), Shade(pad, 0.8));
    s.Fill(Ellipse(4, 7, 2.8, 3.6), pad);
    s.Fill(Ellipse(11, 6.5, 3, 3.8), pad);
    s.Fill(Ellipse(7, 10, 3, 3.8), Shade(pad, 1.12));
    for (const auto& spine : { std::pair { 6.5, 9.5 }, std::pair { 8.5, 11.5 }, std::pair { 3.5, 6.5 },
                               std::pair { 11.5, 6.5 } })
        s.Fill(Rect(spine.first, spine.second, spine.first + 1, spine.second + 1), { 236, 230, 190 });
    for (const auto& fruit : { std::pair { 3.5, 3.0 }, std::pair { 11.5, 2.5 }, std::pair { 13.5, 5.0 } }) {
        s.Fill(Disc(fruit.first, fruit.second, 2.0), { 215, 30, 45 });
        s.Fill(Disc(fruit.first - 0.6, fruit.second - 0.6, 0.6), { 255, 200, 200 });
    }
    return s.Save(path);
}

} // namespace

bool writeFieldItems(const std::string& root, const EpisodeDress& dress)
{
    const std::string images = root + "images/" + dress.prefix;
    bool done = Tree(images + "tree.png", dress);
    done &= Stones(images + "stones.png", dress);
    done &= dress.cactus ? CactusBush(images + "berries.png", dress) : BerryBush(images + "berries.png", dress);
    return done;
}
