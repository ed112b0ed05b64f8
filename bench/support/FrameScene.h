#pragma once

// The typical frame the picture benchmarks draw on each back end: a
// full-screen background, 300 sprites of mixed sizes with alpha, 2000
// glyph quads, all made from fixed seeds so every program draws the same.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace k3bench {

constexpr int kWidth = 1024, kHeight = 768, kSprites = 300, kGlyphs = 2000;

inline uint32_t nextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Pictures as KImage words (red lowest).
inline std::vector<uint32_t> backgroundPixels()
{
    uint32_t seed = 99;
    std::vector<uint32_t> out(size_t(kWidth) * kHeight);
    for (uint32_t& p : out)
        p = 0xFF000000u | nextRandom(seed);
    return out;
}

inline std::vector<uint32_t> spritePixels(int size, uint32_t rgb)
{
    std::vector<uint32_t> out(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
            const double d = std::sqrt(dx * dx + dy * dy) * 2.0;
            const uint32_t a = d >= 1.0 ? 0 : uint32_t(255 * std::min(1.0, (1.0 - d) * 3.0));
            out[size_t(y) * size + x] = a << 24 | rgb;
        }
    return out;
}

inline std::vector<uint32_t> glyphPage()
{
    std::vector<uint32_t> page(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            page[size_t(y) * 256 + x] = ((x % 16) > 2 && (x % 16) < 10 && (y % 16) > 1 && (y % 16) < 13) ? 0xFFFFFFFF
                                                                                                        : 0x00FFFFFF;
    return page;
}

struct Sprite {
    int kind;
    float x, y, scale;
};

inline std::vector<Sprite> sprites()
{
    uint32_t seed = 5;
    std::vector<Sprite> out;
    for (int i = 0; i < kSprites; ++i)
        out.push_back({ int(nextRandom(seed) % 3), float(nextRandom(seed) % (kWidth - 192)),
                        float(nextRandom(seed) % (kHeight - 192)), (i % 5 == 0) ? 1.5f : 1.0f });
    return out;
}

struct Glyph {
    float x, y, u, v;
};

inline std::vector<Glyph> glyphs()
{
    uint32_t seed = 7;
    std::vector<Glyph> out;
    for (int i = 0; i < kGlyphs; ++i) {
        const uint32_t cell = nextRandom(seed) % 256;
        out.push_back({ float((i % 100) * 10), float(20 + (i / 100) * 36), float(cell % 16) * 16,
                        float(cell / 16) * 16 });
    }
    return out;
}

} // namespace k3bench
