#include "engine/graphics/KPixelPreparer.h"

#include "engine/graphics/KTexelFormat.h"

#include <algorithm>
#include <cstring>

namespace {
// A KImage word (red in the low byte) as a 32-bit texel (blue in the low
// byte): what KTexelFormat::writeTexel writes for A8R8G8B8 and X8R8G8B8.
inline uint32_t texel32(uint32_t word)
{
    return (word & 0xFF00FF00u) | (word & 0xFFu) << 16 | (word >> 16 & 0xFFu);
}
} // namespace

KPixelPreparer::KPixelPreparer(const uint32_t* pixels, const uint32_t* mask, int width, int height, bool withAlpha,
                               bool colorKeyOn, uint32_t colorKey)
    : pixels(pixels), mask(mask), width(width), height(height), withAlpha(withAlpha), colorKeyOn(colorKeyOn),
      colorKey(colorKey)
{
}

// A neighbour counts as visible by its own alpha (or mask green), not by the
// colour key: a key-coloured neighbour can lend its colour.
bool KPixelPreparer::visible(int x, int y) const
{
    const size_t i = size_t(y) * size_t(width) + size_t(x);
    return mask ? ((mask[i] >> 8) & 0xFF) != 0 : (pixels[i] >> 24) != 0;
}

uint32_t KPixelPreparer::neighbourColour(int x, int y) const
{
    auto colourAt = [this](int nx, int ny) { return pixels[size_t(ny) * size_t(width) + size_t(nx)] & 0xFFFFFFu; };

    int upperX = -1;
    if (y > 0) {
        if (visible(x, y - 1))
            upperX = x;
        else if (x > 0 && visible(x - 1, y - 1))
            upperX = x - 1;
        else if (x + 1 < width && visible(x + 1, y - 1))
            upperX = x + 1;
    }
    if (y + 1 < height) {
        if (visible(x, y + 1))
            return colourAt(x, y + 1);
        if (upperX >= 0)
            return colourAt(upperX, y - 1);
        if (x > 0 && visible(x - 1, y + 1))
            return colourAt(x - 1, y + 1);
        if (x + 1 < width && visible(x + 1, y + 1))
            return colourAt(x + 1, y + 1);
    } else if (upperX >= 0) {
        return colourAt(upperX, y - 1);
    }
    if (x > 0 && visible(x - 1, y))
        return colourAt(x - 1, y);
    if (x + 1 < width && visible(x + 1, y))
        return colourAt(x + 1, y);
    return colourAt(x, y);
}

uint32_t KPixelPreparer::prepared(int x, int y) const
{
    const size_t i = size_t(y) * size_t(width) + size_t(x);
    const uint32_t pixel = pixels[i];
    if (!withAlpha)
        return pixel;
    uint32_t alpha = mask ? (mask[i] >> 8) & 0xFF : pixel >> 24;
    if (colorKeyOn && (pixel & 0xFFFFFFu) == colorKey)
        alpha = 0;
    if (alpha != 0)
        return (pixel & 0xFFFFFFu) | alpha << 24;
    return neighbourColour(x, y);
}

bool KPixelPreparer::writeRegion(const KLockedRect& rect, int left, int top, int right, int bottom, int textureX,
                                 int textureY) const
{
    const int format = rect.format;
    const int texelBytes = KTexelFormat::bytesPerTexel(format);
    if (texelBytes == 0)
        return false;
    // With a mask the alpha comes from it, so only formats that can keep it
    // (and the two whose alpha twin they are) take the picture.
    bool alphaSteps = withAlpha && KTexelFormat::hasAlphaChannel(format);
    if (mask) {
        if (!KTexelFormat::hasAlphaChannel(format) && format != KTexelFormat::kX8R8G8B8
            && format != KTexelFormat::kX1R5G5B5)
            return false;
        alphaSteps = withAlpha;
    }

    // Clip to the picture, then to the texture rectangle.
    if (left < 0) {
        textureX -= left;
        left = 0;
    }
    if (top < 0) {
        textureY -= top;
        top = 0;
    }
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (textureX < 0) {
        left -= textureX;
        textureX = 0;
    }
    if (textureY < 0) {
        top -= textureY;
        textureY = 0;
    }
    right = std::min(right, left + rect.width - textureX);
    bottom = std::min(bottom, top + rect.height - textureY);

    const bool plain32 = !mask && !colorKeyOn
        && (format == KTexelFormat::kA8R8G8B8 || format == KTexelFormat::kX8R8G8B8);
    for (int y = top; y < bottom; y++) {
        uint8_t* row = rect.bits + size_t(textureY + y - top) * size_t(rect.pitch) + size_t(textureX) * texelBytes;
        if (plain32) {
            writeRow32(row, left, right, y, alphaSteps);
            continue;
        }
        for (int x = left; x < right; x++, row += texelBytes) {
            const uint32_t word = alphaSteps ? prepared(x, y) : pixels[size_t(y) * size_t(width) + size_t(x)];
            KTexelFormat::writeTexel(format, row, word);
        }
    }
    return true;
}

// The common case, a picture without mask or colour key going into a 32-bit
// texture, a row at a time: every pixel as it is, then the neighbour search
// for the cleared ones only. Uploads of board-sized pictures on the main
// thread went texel by texel through the general path.
void KPixelPreparer::writeRow32(uint8_t* out, int left, int right, int y, bool alphaSteps) const
{
    const uint32_t* in = pixels + size_t(y) * size_t(width);
    for (int x = left; x < right; x++) {
        const uint32_t texel = texel32(in[x]);
        std::memcpy(out + size_t(x - left) * 4, &texel, 4);
    }
    if (!alphaSteps)
        return;
    for (int x = left; x < right; x++) {
        if (in[x] >> 24 != 0)
            continue;
        const uint32_t texel = texel32(neighbourColour(x, y));
        std::memcpy(out + size_t(x - left) * 4, &texel, 4);
    }
}
