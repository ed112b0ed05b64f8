// The drawing context's state without a window: clip arithmetic, the state
// and matrix stacks, and the defaults of each constructor.

#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"

#include <gtest/gtest.h>

namespace {

using Vela::Color;
using Vela::Graphics;
using Vela::Rect;
using Vela::Transform;

// Drawing contexts are built and changed with no window behind them, and their clip, colour, mode
// and matrix stack are read back directly. This host supplies the one thing they need, a 1024 x
// 768 screen size. The fixture installs it before each test and takes it away afterwards, so a
// Graphics has to be created inside a test body to get its first clip from it.
class WindowlessHost : public Vela::GraphicsHost {
public:
    int GetWidth() override { return 1024; }
    int GetHeight() override { return 768; }
    KWindow* GetEngineWindow() override { return nullptr; }
};

class GraphicsState : public ::testing::Test {
protected:
    void SetUp() override { Vela::SetGraphicsHost(&host); }
    // The global pointer refers to a member of this fixture and would dangle once the fixture is
    // destroyed.
    void TearDown() override { Vela::SetGraphicsHost(nullptr); }
    WindowlessHost host;
};

TEST_F(GraphicsState, ConstructorsStartFromTheirDefaults)
{
    Graphics screen;
    EXPECT_EQ(screen.clipRect, Rect(0, 0, 1024, 768));
    EXPECT_EQ(screen.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(screen.GetDrawMode(), Vela::kDrawModeNormal);
    EXPECT_FALSE(screen.GetColorCodes());
    EXPECT_FALSE(screen.GetTintImages());
    EXPECT_TRUE(screen.GetLinearFilter());
    EXPECT_TRUE(screen.GetMarkup());
    EXPECT_TRUE(screen.OwnsTarget());
    EXPECT_EQ(screen.destImage, nullptr);
    EXPECT_NE(screen.targetImage, nullptr);
    // Without a picture an image context draws to the screen.
    Graphics offscreen(nullptr, true, true);
    EXPECT_TRUE(offscreen.GetColorCodes());
    EXPECT_TRUE(offscreen.OwnsTarget());
    // A copy keeps the state but never shares the screen image it would free.
    screen.SetColor(Color(1, 2, 3, 4));
    Graphics copy(screen);
    EXPECT_EQ(copy.GetColor(), Color(1, 2, 3, 4));
    EXPECT_NE(copy.targetImage, screen.targetImage);
}

TEST_F(GraphicsState, ClipsAreTranslatedTruncatedAndCut)
{
    struct Case {
        float tx, ty;
        bool intersect;
        Rect given, expected;
    };
    // The translation is truncated before it is added: 10 - 2 = 8 in the first case, where
    // truncating the sum 7.8 would give 7. Screen edges cut the next two, as in 1024 - 1000 = 24.
    // For the intersections the clip spans 10 to 110: a rectangle that touches it at 110 keeps its
    // place with width 0, one fully outside becomes all zeros, and 50 + 20 = 70 leaves 110 - 70 =
    // 40.
    const Case cases[] = {
        { 5.7f, -2.2f, false, { 10, 10, 50, 50 }, { 15, 8, 50, 50 } },
        { 0, 0, false, { -10, -10, 50, 50 }, { 0, 0, 40, 40 } },
        { 0, 0, false, { 1000, 700, 100, 100 }, { 1000, 700, 24, 68 } },
        { 0, 0, true, { 200, 200, 10, 10 }, { 0, 0, 0, 0 } },   // outside the clip
        { 0, 0, true, { 110, 20, 10, 10 }, { 110, 20, 0, 10 } }, // touching
        { 0, 0, true, { 50, 50, 10, 10 }, { 50, 50, 10, 10 } },
        { 20, 20, true, { 50, 50, 100, 100 }, { 70, 70, 40, 40 } },
    };
    for (const Case& c : cases) {
        Graphics g;
        // Set before the translation, so it stays at (10, 10) in every case.
        g.SetClipRect(10, 10, 100, 100);
        g.TranslateF(c.tx, c.ty);
        if (c.intersect)
            g.IntersectClip(c.given);
        else
            g.SetClipRect(c.given);
        EXPECT_EQ(g.clipRect, c.expected) << c.given.x << "," << c.given.y;
    }
}

TEST_F(GraphicsState, PopStateRestoresWhatPushStateSaved)
{
    Graphics g;
    g.PopState(); // nothing pushed: no change
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    g.SetColor(Color(10, 20, 30));
    g.SetClipRect(5, 5, 10, 10);
    g.PushState();
    g.SetColor(Color(200, 0, 0, 7));
    g.IntersectClip(0, 0, 6, 6);
    g.Translate(3, 4);
    g.SetDrawMode(Vela::kDrawModeAdditive);
    Transform shift;
    shift.Translate(1, 1);
    // Pushed after PushState and not popped here: PopState must also drop the matrices added since
    // the save.
    g.PushTransform(shift);
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(10, 20, 30));
    EXPECT_EQ(g.clipRect, Rect(5, 5, 10, 10));
    EXPECT_EQ(g.translateX, 0.0f);
    EXPECT_EQ(g.GetDrawMode(), Vela::kDrawModeNormal);
    EXPECT_TRUE(g.deviceMatrices.empty());
}

TEST_F(GraphicsState, PushedTransformsApplyBeforeTheOnesBelow)
{
    Graphics g;
    Transform shift, grow;
    shift.Translate(10, 0);
    grow.Scale(2, 2);
    g.PushTransform(shift);
    g.PushTransform(grow);
    ASSERT_EQ(g.deviceMatrices.size(), 2u);
    // Row vector (1, 0, 0, 1): grown to (2, 0), then shifted to (12, 0).
    const KMatrix& top = g.deviceMatrices.back();
    // Scale and shift added give the x of the transformed point: 2 + 10 = 12. In the other order
    // it would be (1 + 10) * 2 = 22.
    EXPECT_FLOAT_EQ(top.m[0][0] + top.m[3][0], 12.0f);
    EXPECT_FLOAT_EQ(top.m[0][1] + top.m[3][1], 0.0f);
    g.PopTransform();
    g.PopTransform();
    g.PopTransform(); // empty: nothing
    EXPECT_TRUE(g.deviceMatrices.empty());
    g.SetTransform(grow);
    // SetTransform replaces the top matrix instead of adding one, so a single entry with the shift
    // of 10 remains.
    g.SetTransform(shift);
    ASSERT_EQ(g.deviceMatrices.size(), 1u);
    EXPECT_FLOAT_EQ(g.deviceMatrices.back().m[3][0], 10.0f);
    g.ClearTransforms();
    EXPECT_TRUE(g.deviceMatrices.empty());
}

} // namespace
