#pragma once

#include <cstdint>

// Rock broken into facets: each pixel belongs to the nearest of a jittered
// lattice of hearts (cellular noise). A painter shades a facet as one
// stone, lit on the side towards the top left, and darkens the crevice
// where two facets meet, so rock reads as boulders or a split rock face
// rather than as a flat texture or parallel stripes. A lattice taller than
// it is wide gives the upright columns of a cliff.
struct StoneFacet {
    // From the facet's heart to the pixel, in lattice steps: about -0.5 at
    // its top or left edge, 0.5 at its bottom or right.
    double dx = 0, dy = 0;
    // Pixels to the crevice with the next facet.
    double crevice = 0;
    // The facet's own number, for a tone of its own.
    uint32_t id = 0;

    // The facet at a point in pixels (a pixel's middle is x + 0.5): the
    // caller may bend the point first, so the crevices wander.
    static StoneFacet At(double x, double y, int stepX, int stepY, uint32_t seed);
    // -1 on the facet's shaded side, 1 on its lit side (light from the top
    // left, as everywhere on the board), for a rounded stone.
    double Light() const;
};
