// The 2D view, clipping and 3D states of the Direct3D 9 window, checked in
// the pixels drawn through the device and in the device's own state.

#include "platform/d3d/D3DTesting.h"
#include "tests/support/D3D9WindowRig.h"

#include <cmath>
#include <cstring>

namespace d3d = platform::d3d;

namespace k3test {
namespace {

// The window is opened on the desktop at 800 x 600, so there are no bars and no scaling, and a
// game coordinate can be read back as the same screen pixel. If opening fails, the assertion in
// SetUp keeps the test body from running.
class D3D9View : public D3D9Window {
protected:
    void SetUp() override
    {
        D3D9Window::SetUp();
        ASSERT_TRUE(open(1920, 1080, true));
    }
    void clearScreen()
    {
        // Goes straight to the device, so the window's clear colour and view transform have no
        // part in it.
        window->getDevice()->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    }
};

// The device's scissor rectangle, cleared when its test is off.
d3d::RECT scissorOf(KWindowD3D9& window)
{
    // The device keeps its last rectangle even while the test is off, so that state is reported as
    // all zeros instead of the stale values.
    d3d::RECT rect {};
    uint32_t on = 0;
    window.getDevice()->GetRenderState(d3d::D3DRS_SCISSORTESTENABLE, &on);
    if (on)
        window.getDevice()->GetScissorRect(&rect);
    return rect;
}

TEST_F(D3D9View, UnrotatedViewPutsGamePixelsOnScreenPixels)
{
    window->setViewTransform(0, 0, 0, 1, false);
    // The view is T(-400, 300): (x, -y) lands at (x - 400, 300 - y).
    d3d::D3DMATRIX view = transform(d3d::D3DTS_VIEW);
    EXPECT_FLOAT_EQ(view.m[3][0], -400.0f);
    EXPECT_FLOAT_EQ(view.m[3][1], 300.0f);
    EXPECT_FLOAT_EQ(view.m[0][0], 1.0f);
    clearScreen();
    modules.draw(10, 20, 30, 40, kRed);
    // The near edges are drawn and the far ones are not: columns 10 to 29 and rows 20 to 39. An
    // error of half a pixel in the view would move one of these borders.
    EXPECT_EQ(pixel(10, 20), kRed);
    EXPECT_EQ(pixel(29, 39), kRed);
    EXPECT_EQ(pixel(30, 39), kBlack);
    EXPECT_EQ(pixel(29, 40), kBlack);
    EXPECT_EQ(pixel(9, 20), kBlack);
    EXPECT_EQ(pixel(0, 0), kBlack);
}

TEST_F(D3D9View, RotationZoomAndShiftActAboutTheCentreOfTheGameArea)
{
    // The same square is drawn each time, and it reaches from the centre (400, 300) to 50 right
    // and 50 up. A quarter turn takes it to x 350 to 400, so (375, 275) is inside; zoom 2
    // stretches it to (400, 200)-(500, 300); the shift puts it at (500, 200)-(550, 250). The
    // outside point is one the square would cover, or stay near, if the transform were missing or
    // reversed.
    struct Case {
        float tx, ty, angle, zoom;
        int insideX, insideY, outsideX, outsideY;
    } cases[] = {
        // A square right of and above the centre, (400, 250)-(450, 300).
        { 0, 0, 0, 1, 425, 275, 375, 275 },
        // Turned a quarter counter-clockwise it sits left of the centre.
        { 0, 0, 90, 1, 375, 275, 425, 275 },
        // Twice the size about the centre: it reaches (500, 200).
        { 0, 0, 0, 2, 490, 210, 390, 210 },
        // The shift follows: 100 right, 50 up (y points up in the view).
        { 100, 50, 0, 1, 525, 225, 425, 275 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.zoom << " " << c.tx);
        window->setViewTransform(c.tx, c.ty, c.angle, c.zoom, false);
        clearScreen();
        modules.draw(400, 250, 450, 300, kRed);
        EXPECT_EQ(pixel(c.insideX, c.insideY), kRed);
        EXPECT_EQ(pixel(c.outsideX, c.outsideY), kBlack);
    }
}

TEST_F(D3D9View, ViewTransformClearsWithTheClearColour)
{
    window->setClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    modules.draw(0, 0, 800, 600, kRed);
    // With false as the last argument the view changes but the picture stays, so the red is still
    // there.
    window->setViewTransform(0, 0, 0, 1, false);
    EXPECT_EQ(pixel(5, 5), kRed);
    window->setViewTransform(0, 0, 0, 1, true);
    EXPECT_EQ(pixel(5, 5), kGreen);
}

TEST_F(D3D9View, ClipRectangleCutsDrawingThatKeepsItsGameCoordinates)
{
    // The expected scissor is given as origin and size. An inverted rectangle keeps its first
    // corner and gets size 0, and a rectangle without width keeps its height of 200.
    struct Case {
        float x1, y1, x2, y2;
        uint32_t vx, vy, vw, vh;
    } cases[] = {
        { 100, 50, 300, 250, 100, 50, 200, 200 },
        { -10, -10, 5000, 5000, 0, 0, 800, 600 },   // clamped to the view
        { 100.7f, 50.2f, 300.9f, 250.5f, 100, 50, 200, 200 },  // integer parts
        { 300, 250, 100, 50, 300, 250, 0, 0 },      // inverted: empty
        { 200, 100, 200, 300, 200, 100, 0, 200 },   // no width
        { 100, NAN, 300, 250, 0, 0, 0, 0 },         // not a number: empty
        { -INFINITY, -INFINITY, INFINITY, INFINITY, 0, 0, 800, 600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        // Clears the whole area, which works because the previous round ended by switching its
        // clip off.
        window->setViewTransform(0, 0, 0, 1, true);
        window->setClipRect(true, c.x1, c.y1, c.x2, c.y2);
        d3d::RECT scissor = scissorOf(*window);
        EXPECT_EQ(scissor.left, int32_t(c.vx));
        EXPECT_EQ(scissor.top, int32_t(c.vy));
        EXPECT_EQ(scissor.right, int32_t(c.vx + c.vw));
        EXPECT_EQ(scissor.bottom, int32_t(c.vy + c.vh));
        EXPECT_EQ(viewport().Width, 800u) << "the viewport stays the game area's";
        modules.draw(0, 0, 800, 600, kRed);
        std::vector<uint32_t> screen = backBuffer();
        // Steps of 7 sample the area; the scissor's exact edges have already been compared above.
        for (uint32_t y = 0; y < 600; y += 7) {
            for (uint32_t x = 0; x < 800; x += 7) {
                bool inside = x >= c.vx && x < c.vx + c.vw && y >= c.vy && y < c.vy + c.vh;
                ASSERT_EQ(screen[y * 800 + x], inside ? kRed : kBlack) << x << "," << y;
            }
        }
        window->setClipRect(false, 0, 0, 0, 0);
    }
    // Under the first clip a rectangle drawn across its corner shows only
    // inside it, at its own game position.
    window->setViewTransform(0, 0, 0, 1, true);
    window->setClipRect(true, 100, 50, 300, 250);
    // The horizontal scale is still 2 / 800, the full game width. The clip cuts pixels and does
    // not squeeze or move the drawing.
    EXPECT_FLOAT_EQ(transform(d3d::D3DTS_PROJECTION).m[0][0], 2.0f / 800.0f);
    // This rectangle straddles the clip's corner at (100, 50), so only its lower right quarter may
    // appear.
    modules.draw(90, 40, 110, 60, kRed);
    EXPECT_EQ(pixel(105, 55), kRed);
    EXPECT_EQ(pixel(100, 50), kRed);
    EXPECT_EQ(pixel(95, 55), kBlack);
    EXPECT_EQ(pixel(105, 45), kBlack);
    // Switching it off gives the whole game area back.
    window->setClipRect(false, 0, 0, 0, 0);
    EXPECT_EQ(scissorOf(*window).right, 0);
    d3d::D3DVIEWPORT9 vp = viewport();
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Width, 800u);
    EXPECT_EQ(vp.Height, 600u);
    EXPECT_FLOAT_EQ(transform(d3d::D3DTS_PROJECTION).m[0][0], 2.0f / 800.0f);
}

TEST_F(D3D9View, WorldMatrixUnderAClipKeepsGameCoordinates)
{
    window->setClipRect(true, 100, 50, 300, 250);
    KMatrix shift;
    matrixTranslation(&shift, 20.0f, -10.0f, 0.0f);   // 20 right, 10 down
    window->setWorldMatrix(&shift);
    clearScreen();
    // Shifted by (20, 10) on the screen, the rectangle covers (120, 60)-(130, 70), so (125, 65) is
    // red and its unshifted place at (105, 55) stays black.
    modules.draw(100, 50, 110, 60, kRed);
    EXPECT_EQ(pixel(125, 65), kRed);
    EXPECT_EQ(pixel(105, 55), kBlack);
    window->setClipRect(false, 0, 0, 0, 0);
    // A null matrix takes the shift away again, and the same rectangle is back at (105, 55).
    window->setWorldMatrix(nullptr);
    clearScreen();
    modules.draw(100, 50, 110, 60, kRed);
    EXPECT_EQ(pixel(105, 55), kRed);
}

TEST_F(D3D9View, NothingChangesWhileTheDeviceIsLost)
{
    window->setDeviceLost();
    window->setClipRect(true, 100, 50, 300, 250);
    EXPECT_EQ(viewport().Width, 800u);
}

TEST_F(D3D9View, TransformMatrixKindsAndThreeDStates)
{
    KMatrix m;
    matrixScaling(&m, 2.0f, 3.0f, 1.0f);
    d3d::D3DMATRIX before = transform(d3d::D3DTS_PROJECTION);
    // Kinds outside the known ones are turned down, above the range with 1 and below it with -3,
    // and the comparison of the projection before and after shows that nothing reached it.
    EXPECT_EQ(window->setTransformMatrix(3, &m), 1);
    EXPECT_EQ(window->setTransformMatrix(-1, &m), -3);
    d3d::D3DMATRIX after = transform(d3d::D3DTS_PROJECTION);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
    // The projection gets the half-pixel shift first.
    EXPECT_EQ(window->setTransformMatrix(0, &m), d3d::D3D_OK);
    d3d::D3DMATRIX projection = transform(d3d::D3DTS_PROJECTION);
    // The shift of (-0.5, 0.5) is applied before the matrix and is therefore scaled with it: -0.5
    // * 2 = -1 and 0.5 * 3 = 1.5. Applied afterwards it would have stayed at half a pixel.
    EXPECT_FLOAT_EQ(projection.m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(projection.m[3][1], 1.5f);
    EXPECT_EQ(window->setTransformMatrix(2, &m), d3d::D3D_OK);
    EXPECT_FLOAT_EQ(transform(d3d::D3DTS_WORLD).m[1][1], 3.0f);

    d3d::IDirect3DDevice9* device = window->getDevice();
    auto state = [&](d3d::D3DRENDERSTATETYPE which) {
        uint32_t value = 0;
        device->GetRenderState(which, &value);
        return value;
    };
    window->begin3D(true, true, 2);
    EXPECT_EQ(state(d3d::D3DRS_ZENABLE), 1u);
    EXPECT_EQ(state(d3d::D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(state(d3d::D3DRS_CULLMODE), uint32_t(d3d::D3DCULL_CCW));
    window->setAmbientLight(1.0f, 0.5f, 0.0f, 1.0f);
    // Components are cut to whole numbers, not rounded: 0.5 * 255 = 127.5 becomes 0x7F, in the
    // order alpha, red, green, blue.
    EXPECT_EQ(state(d3d::D3DRS_AMBIENT), 0xFFFF7F00u);
    EXPECT_EQ(state(d3d::D3DRS_LIGHTING), 1u);
    // Leaving 3D also undoes the ambient light and the lighting that setAmbientLight switched on
    // in between, so they do not leak into 2D drawing.
    window->end3D();
    EXPECT_EQ(state(d3d::D3DRS_ZENABLE), 0u);
    EXPECT_EQ(state(d3d::D3DRS_CULLMODE), uint32_t(d3d::D3DCULL_NONE));
    EXPECT_EQ(state(d3d::D3DRS_LIGHTING), 0u);
    EXPECT_EQ(state(d3d::D3DRS_AMBIENT), 0u);
    // The defaults of a new device.
    uint32_t alphaOp = 0;
    device->GetTextureStageState(0, d3d::D3DTSS_ALPHAOP, &alphaOp);
    EXPECT_EQ(alphaOp, uint32_t(d3d::D3DTOP_MODULATE));
    EXPECT_EQ(state(d3d::D3DRS_COLORVERTEX), 1u);
}

} // namespace
} // namespace k3test

namespace k3test {
namespace {

TEST_F(D3D9Window, ClipRectangleIsScaledIntoTheCorrectedGameArea)
{
    // 1280 x 960 at (0, 32): game pixels are 1.6 screen pixels.
    ASSERT_TRUE(open(1280, 1024, false));
    // Scaled by 1.6 and moved down by the bar's 32: left 100 * 1.6 = 160, top 50 * 1.6 + 32 = 112,
    // right 300 * 1.6 = 480, bottom 250 * 1.6 + 32 = 432.
    window->setClipRect(true, 100, 50, 300, 250);
    d3d::RECT scissor = scissorOf(*window);
    EXPECT_EQ(scissor.left, 160);
    EXPECT_EQ(scissor.top, 112);
    EXPECT_EQ(scissor.right, 480);
    EXPECT_EQ(scissor.bottom, 432);
    modules.draw(0, 0, 800, 600, 0xFFFF0000u);
    EXPECT_EQ(pixel(160, 112), 0xFFFF0000u);
    // Right and bottom are exclusive, so (479, 431) is the last pixel drawn.
    EXPECT_EQ(pixel(479, 431), 0xFFFF0000u);
    EXPECT_EQ(pixel(480, 431), 0xFF000000u);
    EXPECT_EQ(pixel(159, 112), 0xFF000000u);
}

} // namespace
} // namespace k3test
