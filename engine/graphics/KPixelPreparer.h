#pragma once

#include "engine/graphics/KLockedRect.h"

#include <cstdint>

// Lays a picture's pixels into texture texels the way every back end does:
// with alpha, a pixel's alpha is its own or its mask's green byte, the
// colour key clears it, and a cleared pixel borrows a visible neighbour's
// colour so that filtering pulls no dark fringe into visible edges.
class KPixelPreparer {
public:
    // `pixels` (and `mask`, when given) are width x height KImage words.
    // `withAlpha`: the picture is stored with alpha; without it pixels go
    // in as they are.
    KPixelPreparer(const uint32_t* pixels, const uint32_t* mask, int width, int height, bool withAlpha,
                   bool colorKeyOn, uint32_t colorKey);

    // The word that goes into a texture of a format with alpha at (x, y).
    uint32_t prepared(int x, int y) const;

    // Writes the picture region [left, right) x [top, bottom) into `rect` at
    // (textureX, textureY), clipped to the picture and to the rectangle.
    // False, with nothing written, when the format is not one this picture
    // can be written to (compressed or unknown; with a mask, a format that
    // carries no alpha other than X8R8G8B8 and X1R5G5B5).
    bool writeRegion(const KLockedRect& rect, int left, int top, int right, int bottom, int textureX,
                     int textureY) const;

private:
    bool visible(int x, int y) const;
    void writeRow32(uint8_t* out, int left, int right, int y, bool alphaSteps) const;
    uint32_t neighbourColour(int x, int y) const;

    const uint32_t* pixels;
    const uint32_t* mask;
    int width;
    int height;
    bool withAlpha;
    bool colorKeyOn;
    uint32_t colorKey;
};
