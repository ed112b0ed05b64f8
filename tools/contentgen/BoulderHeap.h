#pragma once

#include "tools/contentgen/Shapes.h"

#include <cstddef>
#include <cstdint>

namespace contentgen {

// A stone seen from above at a slant, lit from the top left: a light cap, a
// darker lower right, a crack and a dark rim. `grey` is its lit colour before
// the tint (per hundred of each channel) turns it warmer or colder; a snowy
// stone wears a white cap on its lit top.
struct Boulder {
    double cx, cy, rx, ry;
    int grey;
};

struct BoulderLook {
    Rgb tint { 100, 97, 92 };
    bool snow = false;
};

// The stone's pixel (engine word, red in the low byte), clear outside it.
uint32_t BoulderPixel(int x, int y, const Boulder& b, const BoulderLook& look = {});

// Stones drawn in order, each over the ones before, on a soft shadow of the
// given alpha.
uint32_t BoulderHeapPixel(int x, int y, const Boulder* stones, size_t count, const Boulder& shadow,
                          const BoulderLook& look = {}, int shadowAlpha = 70);

} // namespace contentgen
