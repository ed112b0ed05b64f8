#include "PictureCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace k3test {

void expectScreen(const std::vector<uint32_t>& screen, int screenWidth, int screenHeight,
                  const std::vector<uint32_t>& picture, int pictureW, const Expectation& expected)
{
    constexpr uint32_t kBlack = 0xFF000000u;
    int wrong = 0;
    for (int y = 0; y < screenHeight; y++)
        for (int x = 0; x < screenWidth; x++) {
            const auto [px, py] = expected(x, y);
            const uint32_t want = px < 0 ? kBlack : (picture[size_t(py) * pictureW + px] | 0xFF000000u);
            const uint32_t got = screen[size_t(y) * screenWidth + x];
            if (got != want && wrong++ < 4)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << " got " << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

std::pair<int, int> inRect(int x, int y, int x1, int y1, int x2, int y2, const std::function<std::pair<int, int>()>& f)
{
    if (x < x1 || y < y1 || x >= x2 || y >= y2)
        return { -1, -1 };
    return f();
}

std::vector<BlitCase> blitCases()
{
    return {
        { "copyRegion", [](KGraphic& p) { p.copyRegion(8, 4, 40, 20, 10, 12, false, false); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 8 + x - 10, 4 + y - 12 }; }); } },
        { "copyRegionF flipped left to right", [](KGraphic& p) { p.copyRegionF(8, 4, 40, 20, 10, 12, true, false); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 39 - (x - 10), 4 + y - 12 }; }); } },
        { "blendRegion flipped top to bottom", [](KGraphic& p) { p.blendRegion(8, 4, 40, 20, 10, 12, false, true); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 8 + x - 10, 19 - (y - 12) }; }); } },
        { "copyRegionTransformed zoom 2 about the centre",
          [](KGraphic& p) { p.copyRegionTransformed(8, 4, 40, 20, 50, 60, 0, 2, false, false, 0, 0); },
          [](int x, int y) {
              return inRect(x, y, 34, 52, 98, 84, [&] { return std::pair { 8 + (x - 34) / 2, 4 + (y - 52) / 2 }; });
          } },
        { "copyRegionTransformed half a turn",
          [](KGraphic& p) { p.copyRegionTransformedF(8, 4, 40, 20, 10, 12, 180, 1, false, false, 0, 0); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 39 - (x - 10), 19 - (y - 12) }; }); } },
        { "copyRegionTransformed zoom 0 draws nothing",
          [](KGraphic& p) { p.copyRegionTransformed(8, 4, 40, 20, 10, 12, 0, 0, false, false, 0, 0); },
          [](int, int) { return std::pair { -1, -1 }; } },
        { "blendRegionTransformed alpha 0 draws nothing",
          [](KGraphic& p) { p.blendRegionTransformed(8, 4, 40, 20, 10, 12, 0, 1, 0, false, false, 0, 0); },
          [](int, int) { return std::pair { -1, -1 }; } },
        { "blendRegionStretched twice the size",
          [](KGraphic& p) { p.blendRegionStretched(8, 4, 40, 20, 10, 12, 74, 44, 1, 0, false, false, 0, 0); },
          [](int x, int y) {
              return inRect(x, y, 10, 12, 74, 44, [&] { return std::pair { 8 + (x - 10) / 2, 4 + (y - 12) / 2 }; });
          } },
        { "blendMappedQuad onto a rectangle twice the size",
          [](KGraphic& p) { p.blendMappedQuad(8, 4, 40, 4, 40, 20, 8, 20, 10, 12, 74, 12, 74, 44, 10, 44); },
          [](int x, int y) {
              return inRect(x, y, 10, 12, 74, 44, [&] { return std::pair { 8 + (x - 10) / 2, 4 + (y - 12) / 2 }; });
          } },
    };
}

std::vector<BlitCase> largePictureCases()
{
    const auto halved = [](int x, int y) { return std::pair { 400 + x / 2, 380 + y / 2 }; };
    return {
        { "copyRegion", [](KGraphic& p) { p.copyRegion(400, 380, 656, 572, 0, 0, false, false); },
          [](int x, int y) { return std::pair { 400 + x, 380 + y }; } },
        { "blendRegionTransformedF zoom 2 about a pivot",
          [](KGraphic& p) { p.blendRegionTransformedF(400, 380, 528, 476, 0, 0, 0, 2, 1, false, false, -64, -48); },
          halved },
        { "blendMappedQuad twice the size",
          [](KGraphic& p) { p.blendMappedQuad(400, 380, 528, 380, 528, 476, 400, 476, 0, 0, 256, 0, 256, 192, 0, 192); },
          halved },
    };
}

void expectAlphaModes(KGraphic& pen, const std::function<void(uint32_t argb)>& clear,
                      const std::function<uint32_t()>& probe)
{
    // Destination (0.2, 0.4, 0.6); source (1.0, 0.5, 0.25) at alpha 0.5.
    const float d[3] = { 0.2f, 0.4f, 0.6f };
    const float s[3] = { 1.0f, 0.5f, 0.25f };
    const float a = 0.5f;
    struct Case {
        int mode;
        std::function<float(float src, float dst)> result;
    };
    const Case cases[] = {
        { 0, [&](float sc, float dc) { return sc * a + dc; } },
        { 1, [&](float sc, float dc) { return sc * a + dc * (1 - a); } },
        { 2, [&](float sc, float dc) { return sc + dc * (1 - a); } },
        { 3, [&](float, float dc) { return dc * (1 - a); } },
        { 4, [&](float sc, float dc) { return sc * a + dc; } },
        { 5, [&](float sc, float dc) { return dc * sc; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        clear(0xFF000000u | uint32_t(d[0] * 255) << 16 | uint32_t(d[1] * 255) << 8 | uint32_t(d[2] * 255));
        pen.setBlendMode(c.mode);
        pen.drawRect(0, 0, 16, 16, s[0], s[1], s[2], a);
        const uint32_t got = probe();
        for (int ch = 0; ch < 3; ch++) {
            const float expected =
                std::min(1.0f, c.result(float(uint32_t(s[ch] * 255)) / 255, float(uint32_t(d[ch] * 255)) / 255));
            EXPECT_NEAR(float((got >> (8 * ch)) & 0xFF), expected * 255, 2.0) << "channel " << ch;
        }
    }
    pen.setBlendMode(1);
}

std::vector<uint32_t> halvesSprite()
{
    std::vector<uint32_t> sprite(16 * 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            sprite[size_t(y) * 16 + x] = x < 8 ? 0xFF0000FFu : 0xFF00FF00u;
    return sprite;
}

void expectSpriteGeometry(KBatch& batch, KGraphic& sprite, const std::function<void()>& clear,
                          const std::function<std::vector<uint32_t>()>& screen, int screenWidth)
{
    constexpr uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, black = 0xFF000000u;
    struct Case {
        const char* what;
        float angle, scale, pivotX, pivotY;
        bool flipX;
        // (x, y, expected) probes.
        std::vector<std::tuple<int, int, uint32_t>> probes;
    };
    // Drawn at (100, 100); the unscaled sprite covers [100, 116) x [100, 108).
    const Case cases[] = {
        { "scale 2 about the centre", 0, 2, 0, 0, false,
          { { 93, 97, red }, { 91, 97, black }, { 122, 110, green }, { 124, 97, black }, { 100, 111, red } } },
        { "scale 2 keeping the top-left corner", 0, 2, -8, -4, false,
          { { 101, 101, red }, { 99, 101, black }, { 130, 114, green }, { 132, 114, black } } },
        { "flipped", 0, 1, 0, 0, true, { { 101, 101, green }, { 114, 106, red } } },
        // A quarter turn counter-clockwise about (108, 104): the left (red)
        // half comes to the bottom, the sprite spans [104, 112) x [96, 112).
        { "quarter turn", 90, 1, 0, 0, false,
          { { 108, 110, red }, { 108, 98, green }, { 102, 104, black }, { 105, 104, red } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        batch.beginBatch(&sprite);
        batch.addRegionTransformed(0, 0, 16, 8, 100, 100, c.angle, c.scale, 1, c.flipX, false, c.pivotX, c.pivotY);
        batch.endBatch();
        const std::vector<uint32_t> s = screen();
        for (auto [x, y, want] : c.probes)
            EXPECT_EQ(s[size_t(y) * screenWidth + x], want) << x << "," << y;
    }
}

} // namespace k3test
