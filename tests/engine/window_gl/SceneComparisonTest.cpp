// One scene drawn through the picture interface on two back ends, OpenGL
// (Mesa) and Direct3D 9 (the software device), read back and compared
// pixel by pixel: blits, tints, alpha and every blend mode, untextured
// rectangles, a turned sprite and a render target. Built into the Direct3D 8
// tests, the Direct3D side is the Direct3D 8 device and its pictures.

#include "engine/graphics/KGraphicD3D.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/image/KImage.h"
#include "engine/window/KWindowGL.h"
#include "tests/support/D3D9Rig.h"
#include "tests/support/ImageWord.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using k3test::kScreenH;
using k3test::kScreenW;

using k3test::imageWord;

// What the scene needs of a back end.
struct Backend {
    std::function<std::unique_ptr<KGraphic>()> make;
    std::function<void(float, float, float)> clear;
};

std::unique_ptr<KGraphic> picture(Backend& backend, const std::vector<uint32_t>& pixels, int w, int h)
{
    std::unique_ptr<KGraphic> p = backend.make();
    EXPECT_TRUE(p->makePictureFromArray(pixels.data(), w, h, true, true, false, nullptr));
    return p;
}

void drawScene(Backend& backend)
{
    backend.clear(0.2f, 0.2f, 0.2f);
    std::vector<uint32_t> opaque, faded, disc;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++)
            opaque.push_back(imageWord(x * 6, y * 8, (x * y) & 0xFF));
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            faded.push_back(imageWord(255, x * 8, 64, y * 8));
            int dx = x - 16, dy = y - 16;
            disc.push_back(dx * dx + dy * dy < 196 ? imageWord(40, 200, 250) : imageWord(0, 0, 0, 0));
        }
    std::unique_ptr<KGraphic> a = picture(backend, opaque, 40, 30);
    std::unique_ptr<KGraphic> b = picture(backend, faded, 32, 32);
    std::unique_ptr<KGraphic> c = picture(backend, disc, 32, 32);

    a->copyRegion(0, 0, 40, 30, 5, 5, false, false);
    a->copyRegion(0, 0, 40, 30, 50, 5, true, true);
    b->blendRegion(0, 0, 32, 32, 95, 5, false, false);
    b->blendRegionTransformedF(0, 0, 32, 32, 135, 5, 0, 1, 0.5f, false, false, 0, 0);
    a->setTintColor(0.5f, 1.0f, 0.25f, 1.0f);
    a->copyRegion(0, 0, 40, 30, 175, 5, false, false);
    a->setTintColor(1, 1, 1, 1);
    for (int mode = 0; mode < 6; mode++) {
        b->setBlendMode(mode);
        b->blendRegion(0, 0, 32, 32, float(5 + 40 * mode), 50, false, false);
    }
    b->setBlendMode(1);
    a->drawRect(5, 95, 60, 130, 0, 1, 0, 0.5f);
    a->drawRect(20, 100, 40, 140, 1, 0, 0, 1);
    // A quarter turn of a disc and a copy zoomed about its centre.
    c->blendRegionTransformedF(0, 0, 32, 32, 75, 95, 90, 1, 1, false, false, 0, 0);
    a->copyRegionTransformedF(0, 0, 40, 30, 120, 100, 0, 2, false, false, 0, 0);

    // A render target drawn into and then drawn.
    std::unique_ptr<KGraphic> target = backend.make();
    ASSERT_TRUE(target->makeRenderTarget(64, 64, true, true, false));
    target->beginRenderToTarget();
    target->drawRect(0, 0, 64, 64, 0.5f, 0.0f, 0.5f, 1.0f);
    a->copyRegion(0, 0, 40, 30, 4, 30, false, false);
    c->blendRegion(0, 0, 32, 32, 30, 2, false, false);
    target->endRenderToTarget();
    target->blendRegion(0, 0, 64, 64, 185, 120, false, false);
}

class SceneComparison : public k3test::D3D9Pictures {
protected:
    std::vector<uint32_t> openGLScene()
    {
        KWindowGL window(false);
        EXPECT_TRUE(window.openWindow(kScreenW, kScreenH, -1, true, "scene", 0));
        Backend gl { [] { return std::make_unique<KGraphicGL>(); },
                     [&](float r, float g, float b) {
                         window.setClearColor(r, g, b, 1);
                         window.setViewTransform(0, 0, 0, 1, true);
                     } };
        drawScene(gl);
        std::vector<uint32_t> rgba(size_t(kScreenW) * kScreenH);
        glReadPixels(0, 0, kScreenW, kScreenH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint32_t> rows;
        for (int y = kScreenH - 1; y >= 0; y--)
            for (int x = 0; x < kScreenW; x++)
                rows.push_back(rgba[size_t(y) * kScreenW + size_t(x)] | 0xFF000000u);
        return rows;
    }
    std::vector<uint32_t> direct3DScene()
    {
        Backend d3d { []() -> std::unique_ptr<KGraphic> {
                         if (k3test::kDirect3D8)
                             return std::make_unique<KGraphicD3D>();
                         return std::make_unique<KGraphicD3D9>();
                     },
                      [&](float r, float g, float b) {
                          clearScreen(0xFF000000u | uint32_t(r * 255) << 16 | uint32_t(g * 255) << 8
                                      | uint32_t(b * 255));
                      } };
        drawScene(d3d);
        std::vector<uint32_t> pixels = screen();
        for (uint32_t& p : pixels)
            p |= 0xFF000000u;
        return pixels;
    }
};

TEST_F(SceneComparison, BackEndsAgreeWithinASmallTolerance)
{
    std::vector<uint32_t> gl = openGLScene();
    std::vector<uint32_t> d3d = direct3DScene();
    ASSERT_EQ(gl.size(), d3d.size());
    // Channels may differ by rounding; a pixel beyond it is a difference.
    constexpr int kTolerance = 3;
    int different = 0, worstX = -1, worstY = -1, worst = 0;
    for (size_t i = 0; i < gl.size(); i++) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(int((gl[i] >> shift) & 0xFF) - int((d3d[i] >> shift) & 0xFF)));
        if (most > kTolerance) {
            different++;
            if (most > worst) {
                worst = most;
                worstX = int(i % kScreenW);
                worstY = int(i / kScreenW);
            }
        }
    }
    // Edges of the turned and zoomed pictures may fall on the other side
    // of a pixel centre with another driver: a few pixels, nothing more.
    // (K3_SCENE_DUMP=file.png writes the OpenGL scene for a look.)
    EXPECT_LE(different, 20) << "worst " << worst << " at " << worstX << ", " << worstY;
    if (const char* dump = std::getenv("K3_SCENE_DUMP")) {
        KImage image;
        auto* copy = new uint32_t[gl.size()];
        std::copy(gl.begin(), gl.end(), copy);
        image.setImage(kScreenW, kScreenH, false, copy);
        uint8_t* bytes = nullptr;
        uint32_t count = 0;
        if (image.encodeImage(K_IMAGE_PNG, bytes, count, 94)) {
            if (FILE* out = std::fopen(dump, "wb")) {
                std::fwrite(bytes, 1, count, out);
                std::fclose(out);
            }
            delete[] bytes;
        }
    }
    // The scene is drawn at all: many colours, and the render target's
    // purple in its place on both.
    std::vector<uint32_t> colours(gl);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 500);
    EXPECT_EQ(gl[size_t(125) * kScreenW + 188], imageWord(128, 0, 128));
}

} // namespace
