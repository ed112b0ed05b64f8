// The clock bar, the bonus bar, the one-line text and the building's button
// bar: their values and fades on a stepped clock, and their looks read back
// from the Direct3D 9 software device and from OpenGL.

#include "tests/ui/hud/HudPixelRig.h"
#include "ui/hud/BonusBar.h"
#include "ui/hud/CriticalBar.h"
#include "ui/hud/ProgressButtonBar.h"
#include "ui/hud/StaticTextWidget.h"

namespace {

using k3test::Near;

// Checks widget values and fades by stepping them without a renderer, and looks by drawing them
// over black and counting pixels. The pixel fixture writes small picture sheets whose cels each
// have one flat colour, so a colour tells which cel was picked and its pixel count tells how large
// an area it covers. Expected areas are worked out from the cel size and the value shown. The
// pixel cases run once per back end, and the same numbers must hold on both.
constexpr uint32_t kFrame = 0x505050, kNormal = 0x30C040, kCritical = 0xE03020, kFrozen = 0x3060F0,
                   kIdleOne = 0xC0C000, kIdleTwo = 0xC000C0, kFill = 0x20B0E0;

// Stands in for a running bonus. The tests change its plain fields between updates, and the bar
// sees them only through the interface's getters.
struct FakeSlot : Vela::IBonusSlot {
    float GetRatio() const override { return ratio; }
    int32_t GetKind() const override { return kind; }
    bool IsActive() const override { return active; }
    float ratio = 0;
    int32_t kind = 0;
    bool active = false;
};

TEST(BarValue, RisesAtOnceAndFallsByTwoHundredthsPerDrawnFrame)
{
    Vela::SmoothedValue value;
    value.target = 1;
    // One call is enough to go up: the shown value jumps straight to a higher target.
    value.ApproachTarget();
    EXPECT_EQ(value.shown, 1.0f);
    value.target = 0.5f;
    // 24 steps of 0.02 bring 1.0 down to 0.52, so the value must still be above 0.51; the 25th
    // lands on 0.5 within rounding.
    for (int frame = 1; frame <= 24; frame++)
        value.ApproachTarget();
    EXPECT_GT(value.shown, 0.51f);
    value.ApproachTarget(); // the 25th
    EXPECT_NEAR(value.shown, 0.5f, 1e-5f);
    // An extra step once the target is reached must change nothing, and the exact comparison also
    // shows that the rounding left over from 25 subtractions is gone.
    value.ApproachTarget();
    EXPECT_EQ(value.shown, 0.5f) << "never below the target";
}

class BonusBarTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.Init();
        bar.slot = &slot;
    }
    // Each Update counts as 10 ms, so Run(500) makes 50 calls.
    void Run(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 10)
            bar.Update();
    }
    // Declared before the bar, so it is built first and destroyed last, and the bar lives wholly
    // within its lifetime.
    k3test::TestHost media;
    Vela::BonusBar bar { "IMG_II_BAR_BONUS" };
    FakeSlot slot;
};

TEST_F(BonusBarTiming, FadesInOverASecondAndOutOverHalfASecondKeepingItsIcon)
{
    slot.active = true;
    slot.kind = 3;
    slot.ratio = 1;
    Run(500);
    EXPECT_NEAR(bar.GetAlpha(), 0.5f, 0.02f);
    // 510 ms rather than 500: the extra step lets the fade be seen out, so that alpha is exactly
    // 1.
    Run(510);
    EXPECT_EQ(bar.GetAlpha(), 1.0f);
    EXPECT_EQ(bar.GetKind(), 3);
    EXPECT_EQ(bar.GetIconCel(), 2);

    // The slot is emptied in one go, yet the bar must go on showing kind 3 from its own copy until
    // the fade-out ends; only then does its kind become 0.
    slot.ratio = 0; // the bonus ran out; the level logic frees the slot later
    slot.kind = 0;
    slot.active = false;
    Run(250);
    EXPECT_TRUE(bar.IsHiding());
    EXPECT_NEAR(bar.GetAlpha(), 0.5f, 0.03f);
    EXPECT_EQ(bar.GetKind(), 3) << "the icon stays while the bar fades out";
    // 250 + 270 ms is 20 ms more than the half second, enough for the fade to end and the hiding
    // flag to drop.
    Run(270);
    EXPECT_EQ(bar.GetAlpha(), 0.0f);
    EXPECT_FALSE(bar.IsHiding());
    EXPECT_EQ(bar.GetKind(), 0);
}

TEST_F(BonusBarTiming, KindsPickTheirIconCels)
{
    // Kinds count from 1 and cels from 0, but the last two are swapped: kind 4 takes cel 4 and
    // kind 5 takes cel 3.
    const int32_t cels[] = { 0, 1, 2, 4, 3 };
    for (int kind = 1; kind <= 5; kind++) {
        bar.SetKind(kind);
        EXPECT_EQ(bar.GetIconCel(), cels[kind - 1]) << kind;
    }
    // The loop ended on kind 5, so the cel kept here is 3. Kind 0 differs from an unknown kind: it
    // takes the icon away.
    bar.SetKind(9);
    EXPECT_EQ(bar.GetIconCel(), 3) << "an unknown kind keeps the icon";
    bar.SetKind(0);
    EXPECT_EQ(bar.GetIcon(), nullptr);
}

TEST(ButtonPulse, ShrinksPausesAndGrowsForAsLongAsItIsStepped)
{
    Vela::ProgressButtonBar bar;
    bar.StartPulse();
    // The times at which the button becomes small and full again.
    std::vector<int> smallAt, fullAt;
    // Both start as false, so the full size the button begins with is recorded as a change at 10
    // ms.
    bool wasSmall = false, wasFull = false;
    for (int t = 10; t <= 3200; t += 10) {
        bar.scheduler.Step(10);
        // Exact comparison works only because a track lands on its end value; the sizes passed
        // through on the way do not count as small or full.
        const bool small = bar.pulseScale == 0.8f, full = bar.pulseScale == 1.0f;
        if (small && !wasSmall)
            smallAt.push_back(t);
        if (full && !wasFull)
            fullAt.push_back(t);
        wasSmall = small;
        wasFull = full;
    }
    // The first grow (at full size already) is seen out at 510 ms; then
    // shrink 500, pause 40, grow 500: a period of 1040 ms.
    EXPECT_EQ(smallAt, (std::vector<int> { 1000, 2040, 3080 }));
    // Small at 1000, then 40 of pause and 500 of growing give full at 1540; 500 of shrinking gives
    // small again at 2040.
    EXPECT_EQ(fullAt, (std::vector<int> { 10, 1540, 2580 }));
}

class HudWidgetPixels : public k3test::HudPixelRig {
protected:
    void SetUp() override
    {
        HudPixelRig::SetUp();
        // Cels are 60 x 12 in four columns. The first is the empty frame and the other three are
        // the fills for looks 1 to 3, in that order.
        WriteSheet("progress.png", 60, 12, 4, 1, { kFrame, kNormal, kCritical, kFrozen });
        WriteSheet("bonus_bar.png", 24, 64, 4, 1, { kFrame, kIdleOne, kIdleTwo, kFill });
        WriteSheet("bonus_icons.png", 12, 12, 5, 1, { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF });
        LoadManifest(R"(<Image id="IMAGE_II_PROGRESS_NORMAL" path="progress.png" cols="4" rows="1"/>
                        <Image id="IMG_II_BAR_BONUS" path="bonus_bar.png" cols="4" rows="1"/>
                        <Image id="IMG_SH_BONUS" path="bonus_icons.png" cols="5" rows="1"/>)");
    }
    template <typename W>
    std::vector<uint32_t> DrawAt(W& widget, int x, int y, const std::string& name)
    {
        // Clearing first keeps the counts free of an earlier drawing. The widget draws from its
        // own origin, so the translation alone places it, and the push and pop keep that shift
        // from reaching the next drawing.
        Clear(0x000000);
        graphics->PushState();
        graphics->Translate(x, y);
        widget.Draw(graphics.get());
        graphics->PopState();
        return Shot(name);
    }
};

TEST_P(HudWidgetPixels, ClockBarLooks)
{
    struct Case {
        const char* name;
        float target;
        bool frozen;
        int look;
        uint32_t colour;
    };
    const Case cases[] = {
        { "clock-normal", 1.0f, false, 1, kNormal },
        { "clock-critical", 0.2f, false, 2, kCritical },
        { "clock-frozen", 0.6f, true, 3, kFrozen },
    };
    for (const Case& c : cases) {
        // A new bar for each case: its value then rises to the target in the first draw, whereas a
        // reused bar would creep down from the case before by 0.02 per draw.
        Vela::CriticalBar bar("IMAGE_II_PROGRESS_NORMAL");
        bar.Init();
        EXPECT_EQ(bar.width, 60);
        EXPECT_EQ(bar.height, 12);
        bar.value.target = c.target;
        bar.frozen = c.frozen;
        auto frame = DrawAt(bar, 40, 40, c.name);
        EXPECT_EQ(bar.GetLook(), c.look) << c.name;
        // The frame keeps 7 pixels at each end, which leaves 46 for the fill. Target 0.2 gives
        // 9.2, rounded to 9 columns; 0.6 gives 27.6, rounded to 28.
        const int fill = int((60 - 14) * c.target + 0.5f);
        EXPECT_EQ(CountNear(frame, 40, 40, 100, 52, c.colour), fill * 12) << c.name;
        EXPECT_TRUE(Near(At(frame, 42, 45), kFrame)) << c.name;
        // Just past the end of the fill. Even a full bar has frame there: 40 + 7 + 46 + 1 is 94,
        // inside the right end that runs to 99.
        EXPECT_TRUE(Near(At(frame, 40 + 7 + fill + 1, 45), kFrame)) << c.name;
    }
}

TEST_P(HudWidgetPixels, BonusBarIdleLooksFillAndIcon)
{
    Vela::BonusBar bar("IMG_II_BAR_BONUS");
    bar.Init();
    bar.Reset(); // fully shown, no slot
    auto plain = DrawAt(bar, 40, 40, "bonus-idle-plain");
    EXPECT_EQ(CountNear(plain, 40, 40, 64, 104, kFrame), 24 * 64);

    bar.look = 2;
    auto idle = DrawAt(bar, 40, 40, "bonus-idle-look2");
    EXPECT_EQ(CountNear(idle, 40, 40, 64, 104, kIdleTwo), 24 * 64);

    FakeSlot slot;
    slot.active = true;
    slot.kind = 4;
    slot.ratio = 0.5f;
    // Takes the idle look off again, so that the frame cel is what lies behind the fill.
    bar.look = Vela::BonusBar::kNoLook;
    bar.slot = &slot;
    for (int t = 0; t < 1100; t += 10)
        bar.Update();
    auto running = DrawAt(bar, 40, 40, "bonus-running");
    // Fill 25 pixels high ending 7 above the bottom, the icon of kind 4
    // (cel 4: white) centred over it.
    EXPECT_EQ(CountNear(running, 40, 40, 64, 104, kFill) + 12 * 6, 24 * 25);
    EXPECT_TRUE(Near(At(running, 45, 40 + 64 - 8), kFill));
    EXPECT_TRUE(Near(At(running, 45, 40 + 64 - 6), kFrame));
    EXPECT_EQ(CountNear(running, 46, 66, 58, 78, 0xFFFFFF), 144);
}

TEST_P(HudWidgetPixels, BonusBarHalfFadedIsHalfSeen)
{
    Vela::BonusBar bar("IMG_II_BAR_BONUS");
    bar.Init();
    FakeSlot slot;
    slot.active = true;
    slot.kind = 1;
    slot.ratio = 1;
    bar.slot = &slot;
    for (int t = 0; t < 500; t += 10)
        bar.Update();
    auto frame = DrawAt(bar, 40, 40, "bonus-fading-in");
    // The point lies in the top end, above even a full fill, so only the frame is seen: 0x50 at
    // half alpha over black is 0x28.
    EXPECT_TRUE(Near(At(frame, 42, 42), 0x282828, 6)) << std::hex << At(frame, 42, 42);
}

TEST_P(HudWidgetPixels, RightJustifiedTextEndsAtTheRightEdge)
{
    auto font = Font(16);
    Vela::StaticTextWidget text(Vela::Color(255, 255, 255), L"Score 1200", Vela::Graphics::kJustifyRight, font.get());
    text.Resize(20, 60, 200, 24);
    EXPECT_FALSE(text.mouseVisible);
    auto frame = DrawAt(text, text.x, text.y, "static-text-right");
    int last = -1, first = -1;
    // Finds the leftmost and rightmost bright columns over the widget's rows. With x 20 and width
    // 200 its last column is 219; both stay -1 if nothing was drawn, which fails the checks.
    for (int y = 60; y < 84; y++)
        for (int x = 0; x < k3test::kScreenWidth; x++)
            if ((At(frame, x, y) >> 8 & 0xFF) > 128) {
                last = std::max(last, x);
                first = first < 0 ? x : std::min(first, x);
            }
    EXPECT_NEAR(last, 219, 2);
    EXPECT_GT(first, 100);
    text.MoveBy(-10, 5);
    EXPECT_EQ(text.GetRect(), Vela::Rect(10, 65, 200, 24));
}

TEST_P(HudWidgetPixels, ButtonBarPulseAndProgress)
{
    auto frames = Sheet(20, 20, 3, 1, { kNormal, kCritical, kFrozen });
    auto barBack = Flat(40, 10, kFrame);
    auto fill = Sheet(30, 6, 1, 2, { kIdleOne, kFill });
    Vela::ProgressButtonBar bar;
    bar.frameImage = frames.get();
    bar.state = Vela::ProgressButtonBar::kButton;
    bar.pulseScale = 0.8f;
    bar.Draw(100, 100, graphics.get());
    auto small = Shot("button-bar-pulse");
    // The 20 x 20 cel at scale 0.8 is 16 x 16, drawn about the given point.
    EXPECT_EQ(CountNear(small, 80, 80, 120, 120, kNormal), 16 * 16);

    Clear(0x000000);
    bar.frameColumn = 1; // other looks do not pulse
    bar.Draw(100, 100, graphics.get());
    EXPECT_EQ(CountNear(Frame(), 80, 80, 120, 120, kCritical), 20 * 20);

    Clear(0x000000);
    bar.state = Vela::ProgressButtonBar::kProgress;
    bar.barImage = barBack.get();
    bar.buttonImage = fill.get();
    // Row 1 is the kFill cel; row 0 would show up in another colour.
    bar.buttonRow = 1;
    bar.progress = 0.5f;
    bar.Draw(100, 100, graphics.get());
    auto progress = Shot("button-bar-progress");
    // The 30 x 6 fill centred on 100 starts at x 85, and half of it is 15 columns, up to x 99. So
    // x 86 is filled and x 110 still shows the back.
    EXPECT_EQ(CountNear(progress, 80, 80, 120, 120, kFill), 15 * 6);
    EXPECT_TRUE(Near(At(progress, 86, 98), kFill));
    EXPECT_TRUE(Near(At(progress, 110, 98), kFrame));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, HudWidgetPixels,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL),
                         k3test::BackEndName);

} // namespace
