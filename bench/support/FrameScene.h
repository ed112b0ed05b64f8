/*
 * Makes the frame's input data on the processor and draws it through whichever picture and batch
 * classes EngineFrame is given. Free functions build the pixel words, the sprite placements and
 * the glyph cells; EngineFrame stores their results, turns the words into pictures in its
 * constructor and replays the lists in draw(). Each generator starts its own seed, so calling one
 * never shifts another's sequence. The device has to be bound before an EngineFrame is
 * constructed, since the constructor already makes pictures.
 */
#pragma once

// The typical frame the picture benchmarks draw on each back end: a
// full-screen background, 300 sprites of mixed sizes with alpha, 2000
// glyph quads, all made from fixed seeds so every program draws the same.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace k3bench {

constexpr int kWidth = 1024, kHeight = 768, kSprites = 300, kGlyphs = 2000;

// Linear congruential step modulo 2^32, advancing the caller's seed in place. The lowest 8 bits,
// which repeat soonest in such a generator, are dropped, leaving a value below 2^24.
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

// A round blob of one colour; the top byte of rgb must be zero, because alpha is ORed into it.
inline std::vector<uint32_t> spritePixels(int size, uint32_t rgb)
{
    std::vector<uint32_t> out(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
            // Distance from the centre, scaled to reach 1 at the middle of an edge. Alpha stays
            // 255 up to d = 2/3, then falls to 0 at d = 1: d = 0.9 gives 255 * 0.3, stored as 76.
            const double d = std::sqrt(dx * dx + dy * dy) * 2.0;
            const uint32_t a = d >= 1.0 ? 0 : uint32_t(255 * std::min(1.0, (1.0 - d) * 3.0));
            out[size_t(y) * size + x] = a << 24 | rgb;
        }
    return out;
}

inline std::vector<uint32_t> glyphPage()
{
    // A 16 by 16 grid of cells, each with a solid block 7 texels wide and 11 high. Blank texels
    // stay white with zero alpha, so filtering across an edge changes coverage and not colour.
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
    // Braced initializers are evaluated left to right, which fixes the order of the three draws on
    // every compiler. The margin of 192 is the largest sprite at its largest scale, 128 * 1.5, so
    // none leaves the screen.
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
        // Cell 37 is column 5, row 2 of the page, so u = 80 and v = 32.
        const uint32_t cell = nextRandom(seed) % 256;
        out.push_back({ float((i % 100) * 10), float(20 + (i / 100) * 36), float(cell % 16) * 16,
                        float(cell / 16) * 16 });
    }
    return out;
}

// The frame's pictures and text batch on one back end, made and drawn
// through the picture and batch interfaces (the device must be bound).
template <class Picture, class Batch>
struct EngineFrame {
    // The words are declared before the pictures and so are destroyed after them.
    std::vector<uint32_t> backgroundWords = backgroundPixels();
    std::vector<uint32_t> spriteWords[3];
    std::vector<uint32_t> pageWords = glyphPage();
    Picture background;
    std::unique_ptr<Picture> spritePictures[3];
    Picture page;
    Batch text;
    std::vector<Sprite> spriteList = sprites();
    std::vector<Glyph> glyphList = glyphs();

    EngineFrame()
    {
        background.makePictureFromArray(backgroundWords.data(), kWidth, kHeight, true, false, false, nullptr);
        const uint32_t tints[3] = { 0x4080FF, 0x80FF40, 0xFF8040 };
        for (int k = 0; k < 3; k++) {
            const int size = 32 << k;
            spriteWords[k] = spritePixels(size, tints[k]);
            spritePictures[k] = std::make_unique<Picture>();
            spritePictures[k]->makePictureFromArray(spriteWords[k].data(), size, size, true, true, false, nullptr);
            spritePictures[k]->setSmoothFiltering(true);
        }
        page.makePictureFromArray(pageWords.data(), 256, 256, true, true, false, nullptr);
        page.setTintColor(1.0f, 224.0f / 255, 128.0f / 255, 1.0f);
        text.allocateBuffer(200);
    }
    ~EngineFrame() { text.freeBuffer(); }

    void draw()
    {
        // Back to front: the background covers the last frame, then sprites, then text.
        background.copyRegion(0, 0, kWidth, kHeight, 0, 0, false, false);
        for (const Sprite& s : spriteList) {
            const float size = float(32 << s.kind);
            // Scaled about the top-left corner, like the raw quads.
            spritePictures[s.kind]->blendRegionTransformedF(0, 0, size, size, s.x, s.y, 0, s.scale, 224.0f / 255,
                                                            false, false, -size / 2, -size / 2);
        }
        text.beginBatch(&page);
        for (const Glyph& g : glyphList)
            text.addRegionScaled(g.u, g.v, g.u + 16, g.v + 16, g.x, g.y, 1, 1, 0, 0);
        text.endBatch();
    }
};

} // namespace k3bench
