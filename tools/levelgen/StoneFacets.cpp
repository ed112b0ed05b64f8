#include "tools/levelgen/StoneFacets.h"

#include "tools/levelgen/GroundPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Heart {
    double x, y; // in lattice steps
    uint32_t id;
};

// Kept off the lattice cell's rim, so no facet shrinks to a sliver.
Heart LatticeHeart(int gx, int gy, uint32_t seed)
{
    const uint32_t h = GroundPainter::Hash(gx, gy, seed);
    return { gx + 0.2 + 0.6 * double(h & 0xFF) / 255.0, gy + 0.2 + 0.6 * double(h >> 8 & 0xFF) / 255.0, h };
}

} // namespace

StoneFacet StoneFacet::At(double x, double y, int stepX, int stepY, uint32_t seed)
{
    const double u = x / stepX, v = y / stepY;
    const int gx = static_cast<int>(std::floor(u)), gy = static_cast<int>(std::floor(v));
    Heart hearts[9];
    int count = 0;
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++)
            hearts[count++] = LatticeHeart(gx + i, gy + j, seed);
    // Nearness in lattice steps, so a tall lattice gives tall facets.
    auto steps = [&](const Heart& h) { return std::hypot(u - h.x, v - h.y); };
    const Heart* nearest = std::min_element(hearts, hearts + 9, [&](const Heart& a, const Heart& b) {
        return steps(a) < steps(b);
    });
    // The crevice is the bisector to whichever other heart comes closest,
    // measured in pixels across that bisector.
    double crevice = std::numeric_limits<double>::max();
    for (const Heart& other : hearts) {
        if (&other == nearest)
            continue;
        const double ox = other.x - nearest->x, oy = other.y - nearest->y;
        const double span = std::hypot(ox, oy);
        const double gap = span / 2 - ((u - nearest->x) * ox + (v - nearest->y) * oy) / span;
        crevice = std::min(crevice, gap / std::hypot(ox / span / stepX, oy / span / stepY));
    }
    return { u - nearest->x, v - nearest->y, crevice, nearest->id };
}

double StoneFacet::Light() const
{
    return std::clamp(-(dx + dy) * 1.6, -1.0, 1.0);
}
