/*
 * Tests the drawn effects, their pool and the glow without a screen: a recording context notes
 * cell and animation draws together with the colour, tint and draw mode set at that moment.
 * Updates move an effect's tracks and clocks, a draw turns its fields into notes, and the tests
 * compare both. Two small subclasses add a fade and counters, so that starts and completed tracks
 * can be seen from outside. An effect has to be started before it draws, and the pool picks its
 * elements by that same active state.
 */
#include "framework/media/VelaImage.h"
#include "toolkit/drawn/BaseEffect.h"
#include "toolkit/drawn/Blink.h"
#include "toolkit/drawn/MultiEffects.h"
#include "toolkit/drawn/SignEffect.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Vela::Color;
using Vela::Graphics;
using Vela::Transform;
using Vela::VelaImage;

// One image draw as the context saw it.
struct Drawn {
    std::string how; // "cell r" or "anim t"
    float x, y;
    float scaleX, scaleY;
    Color color;
    bool tint;
    int drawMode;
};

// A screen context that notes the image draws instead of making them.
class RecordingGraphics : public Graphics {
public:
    void DrawImageTransformCell(VelaImage*, Transform& transform, int row, int column, float x, float y) override
    {
        EXPECT_EQ(column, 0);
        Note("cell " + std::to_string(row), transform, x, y);
    }
    void DrawImageAnimCelTransform(VelaImage*, Transform& transform, float x, float y, int time) override
    {
        Note("anim " + std::to_string(time), transform, x, y);
    }

    std::vector<Drawn> drawn;

private:
    void Note(const std::string& how, Transform& transform, float x, float y)
    {
        // Elements 0 and 4 lie on the diagonal of the 3 x 3 matrix, so without a rotation they are
        // the plain x and y scale factors.
        const Vela::Matrix3& m = transform.GetMatrix();
        // The state is read during the draw, which lets a test tell what held then from what the
        // effect restores afterwards.
        drawn.push_back({ how, x, y, m.m[0], m.m[4], GetColor(), GetTintImages(), GetDrawMode() });
    }
};

// A picture of `rows` cells of 8 x 6 pixels, one above the other.
VelaImage* strip(VelaImage& image, int rows)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(8 * 6 * rows), 0xFFFFFFFFu);
    image.SetBits(pixels.data(), 8, 6 * rows);
    image.SetRows(rows);
    return &image;
}

// An effect that fades in over 1000 ms once started, and counts its starts.
class FadeIn : public BaseEffect {
public:
    void Start() override
    {
        BaseEffect::Start();
        starts++;
        // Alpha goes to 0 before the track is made, so a restart does not fade from where the last
        // run stopped. The track writes through the address of alpha, so the effect must stay in
        // place in memory while the fade runs.
        alpha = 0;
        TweenTrack fade(1000, 0, 0);
        fade.AddTarget(&alpha, 255);
        scheduler.AddTween(fade);
    }
    int starts = 0;
};

TEST(BaseEffect, DrawsItsCellScaledAndFadedAtTheOffsetPoint)
{
    VelaImage image;
    RecordingGraphics g;
    g.SetColor(Color(10, 20, 30, 200));
    BaseEffect effect;
    effect.SetImage(strip(image, 4));
    effect.Draw(&g, 100, 50);
    EXPECT_TRUE(g.drawn.empty()) << "hidden";

    effect.Start();
    // Position and offset both add to the drawing point: 100 + 3 + 0.5 = 103.5 across and 50 - 4 +
    // 2 = 48 down.
    effect.x = 3;
    effect.y = -4;
    effect.dx = 0.5f;
    effect.dy = 2;
    effect.scaleX = 2;
    effect.scaleY = 0.5f;
    effect.alpha = 127.9f;
    effect.SetLastFrame();
    effect.Draw(&g, 100, 50);
    ASSERT_EQ(g.drawn.size(), 1u);
    const Drawn& d = g.drawn[0];
    EXPECT_EQ(d.how, "cell 3");
    EXPECT_FLOAT_EQ(d.x, 103.5f);
    EXPECT_FLOAT_EQ(d.y, 48);
    EXPECT_FLOAT_EQ(d.scaleX, 2);
    EXPECT_FLOAT_EQ(d.scaleY, 0.5f);
    EXPECT_EQ(d.color, Color(255, 255, 255, 127)) << "opaque white at the truncated alpha";
    EXPECT_TRUE(d.tint);
    EXPECT_EQ(g.GetColor(), Color(10, 20, 30, 200)) << "the context's colour is given back";
    EXPECT_FALSE(g.GetTintImages());

    effect.SetImage(nullptr);
    effect.Draw(&g, 100, 50);
    EXPECT_EQ(g.drawn.size(), 1u) << "no image, no draw";
}

TEST(BaseEffect, SetLastFrameCountsTheImageCells)
{
    VelaImage one;
    VelaImage four;
    BaseEffect effect;
    effect.SetLastFrame();
    EXPECT_EQ(effect.cell, 0);
    effect.SetImage(strip(one, 1));
    effect.SetLastFrame();
    EXPECT_EQ(effect.cell, 0);
    effect.SetImage(strip(four, 4));
    effect.SetLastFrame();
    EXPECT_EQ(effect.cell, 3);
}

TEST(BaseEffect, TracksRunOnlyWhileActiveAndAnimationTimeAlways)
{
    FadeIn effect;
    effect.animated = true;
    effect.Start();
    effect.Update(500);
    const float halfway = effect.alpha;
    // Half of the 1000 ms should give about 127; the wide bounds leave the exact curve open.
    EXPECT_GT(halfway, 100.0f);
    EXPECT_LT(halfway, 155.0f);

    effect.StartIfIdle();
    EXPECT_EQ(effect.starts, 1) << "an active effect is not restarted";
    EXPECT_EQ(effect.alpha, halfway);

    effect.Stop();
    effect.Update(300);
    EXPECT_EQ(effect.alpha, halfway) << "stopped, the track is frozen";
    EXPECT_EQ(effect.totalTime, 800) << "the animation clock runs on";

    VelaImage image;
    RecordingGraphics g;
    effect.SetImage(strip(image, 2));
    effect.StartIfIdle();
    EXPECT_EQ(effect.starts, 2);
    // An animated effect is drawn by its total time instead of its cell, and the restart has not
    // set that time back: 500 + 300 = 800.
    effect.Draw(&g, 0, 0);
    ASSERT_EQ(g.drawn.size(), 1u);
    EXPECT_EQ(g.drawn[0].how, "anim 800");
}

// A sign that counts its completed tracks.
class CountingSign : public SignEffect {
public:
    using SignEffect::SignEffect;
    void OnComplete(TweenTrack& track) override
    {
        completions++;
        // The base class answers a finished track with the next one, so without this call the sign
        // would stop bobbing after its first way down.
        SignEffect::OnComplete(track);
    }
    int completions = 0;
};

TEST(SignEffect, BobsBetweenItsAmplitudesOneTrackAtATime)
{
    CountingSign sign(5);
    VelaImage image;
    sign.SetImage(strip(image, 1));
    // The cell is 6 pixels high, and setting the image moves y up by half of that.
    EXPECT_EQ(sign.y, -3) << "centred on the drawing point";
    sign.Start();
    EXPECT_EQ(sign.dy, 5);
    float lowest = 5;
    // A half period lasts 700 ms, so 71 steps go just past its end. The minimum is collected on
    // the way because the last step may already belong to the way up.
    for (int i = 0; i < 71; i++) {
        sign.Update(10);
        lowest = std::min(lowest, sign.dy);
    }
    EXPECT_EQ(lowest, -5);
    // The way up started in the step that ended the way down.
    for (int i = 0; i < 69; i++)
        sign.Update(10);
    EXPECT_EQ(sign.dy, 5);
    // After 140 steps the sign is back at the top, but the end of the way up has not been reported
    // yet, so just the way down is counted.
    EXPECT_EQ(sign.completions, 1);
}

TEST(SignEffect, AmplitudeZeroKeepsOneTrackAndStillGlows)
{
    CountingSign sign(0);
    VelaImage image;
    sign.SetImage(strip(image, 1));
    sign.glowing = true;
    sign.Start();
    // 20 half periods: a sign that answered each completion with both
    // tracks would have doubled its tracks every 700 ms.
    for (int i = 0; i < 20 * 71; i++)
        sign.Update(10);
    EXPECT_EQ(sign.completions, 20);
    EXPECT_EQ(sign.dy, 0);

    RecordingGraphics g;
    g.SetDrawMode(Vela::kDrawModeNormal);
    sign.Draw(&g, 0, 0);
    ASSERT_EQ(g.drawn.size(), 2u) << "the sign, then its glow";
    EXPECT_EQ(g.drawn[0].color.alpha, 255);
    EXPECT_GT(g.drawn[1].color.alpha, 1) << "white at the pulse's alpha";
    // 1420 steps make 14200 ms, between ten and eleven pulse periods, so the alpha is somewhere
    // between its minimum and its top of 160.
    EXPECT_LT(g.drawn[1].color.alpha, 160);
    EXPECT_EQ(g.drawn[1].color.red + g.drawn[1].color.green + g.drawn[1].color.blue, 3 * 255);
    EXPECT_EQ(g.drawn[1].drawMode, Vela::kDrawModeAdditive);
    EXPECT_TRUE(g.drawn[1].tint);
    EXPECT_EQ(g.GetDrawMode(), Vela::kDrawModeNormal);
    EXPECT_FALSE(g.GetTintImages());

    sign.Stop();
    // 2000 ms is more than two half periods, so a track still running would have raised the count.
    for (int i = 0; i < 200; i++)
        sign.Update(10);
    EXPECT_EQ(sign.completions, 20) << "stopped: no track left";
}

TEST(Blink, DrawsWhiteAtItsAlphaAdditivelyAndRestores)
{
    RecordingGraphics g;
    g.SetColor(Color(1, 2, 3, 40));
    // Neither the colour nor the mode is one that the glow sets itself, so the checks after
    // EndDraw fail unless the earlier state really comes back.
    g.SetDrawMode(Vela::kDrawModeMultiply);
    Blink blink;
    blink.Update(667, true);
    blink.BeginDraw(&g);
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 160));
    EXPECT_EQ(g.GetDrawMode(), Vela::kDrawModeAdditive);
    blink.EndDraw(&g);
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 40));
    EXPECT_EQ(g.GetDrawMode(), Vela::kDrawModeMultiply);
}

TEST(MultiEffects, ReusesTheFirstIdleElementAndGrowsWhenNoneIs)
{
    MultiEffects<FadeIn> pool;
    FadeIn* first = pool.GetFreeEffect();
    EXPECT_EQ(pool.GetFreeEffect(), first) << "an idle element is handed out again";
    // Asking for an element does not reserve it. Starting it does, so a caller must start one
    // before asking for the next.
    first->Start();
    FadeIn* second = pool.GetFreeEffect();
    second->Start();
    FadeIn* third = pool.GetFreeEffect();
    third->Start();
    second->Stop();
    EXPECT_EQ(pool.GetFreeEffect(), second);
    second->Start();
    // With three elements active the pool has to grow. The earlier pointers are still used below,
    // so growth must leave existing elements at their addresses.
    FadeIn* fourth = pool.GetFreeEffect();
    EXPECT_NE(fourth, first);
    EXPECT_NE(fourth, third);
    EXPECT_EQ(pool.GetCount(), 4u);

    pool.Start();
    EXPECT_FALSE(pool.IsActive()) << "the pool itself never runs";
    // The pool passes time on to its elements although it is not active itself.
    pool.Update(250);
    EXPECT_GT(first->alpha, 0.0f);
    EXPECT_EQ(fourth->alpha, 255.0f) << "never started: untouched";

    VelaImage image;
    RecordingGraphics g;
    // The fourth element gets no image and was never started, so three draws are expected from
    // four elements.
    for (FadeIn* e : { first, second, third })
        e->SetImage(strip(image, 1));
    pool.Draw(&g, 7, 8);
    EXPECT_EQ(g.drawn.size(), 3u);
    // Stopping the pool reaches its running elements and hides them too.
    pool.Stop();
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(third->IsVisible());
}

} // namespace
