/*
 * Runs the game's ready-made effects through their timelines in steps of 10 ms: the cross, the
 * click ribbon, the rising gain and the win banner. The fixture provides images, fonts and strings
 * under the names the effects look up, so it must be ready before an effect is started or given a
 * text. Each test then alternates between running for a fixed time, waiting for a condition, and
 * checking alpha, scale, position or the recorded draws. The times add up over a test, as an
 * effect keeps its place between runs.
 */
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceManagerException.h"
#include "tests/support/SprayRig.h"
#include "toolkit/drawn/MultiEffects.h"
#include "toolkit/effects/ClickEffect.h"
#include "toolkit/effects/CrossEffect.h"
#include "toolkit/effects/FloatingUpResEffect.h"
#include "toolkit/effects/WinEffect.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Keeps where image cells are drawn and plain image draws happen.
struct DrawRecorder : Vela::Graphics {
    // The image pointer is kept, but not the row and column, as these tests care about where
    // something is drawn and not which cell.
    void DrawImageTransformCell(Vela::VelaImage* image, Vela::Transform&, int, int, float x, float y) override
    {
        cells.push_back({ image, x, y });
    }
    void DrawImage(Vela::VelaImage* image, int x, int y) override { images.push_back({ image, float(x), float(y) }); }
    void DrawString(const std::wstring& text, int, int) override { texts.push_back(text); }
    struct Drawn {
        Vela::VelaImage* image;
        float x, y;
    };
    std::vector<Drawn> cells;
    std::vector<Drawn> images;
    std::vector<std::wstring> texts;
};

class GameEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.Image("IMG_II_CROSS", 16, 16);
        files.Image("IMAGE_II_RIBBON_START", 200, 40);
        files.Image("TUT_TUTORIAL_BG", 600, 500);
        for (const char* id :
             { "IMG_II_FLOAT_FOOD", "IMG_II_FLOAT_WOOD", "IMG_II_FLOAT_GOLD", "IMG_II_FLOAT_STONES", "IMG_II_FLOAT_WATER" })
            files.Image(id, 20, 20);
        for (const char* id : { "FONT_MENU_WHITE_14", "FONT_INGAME_FLY_13", "FONT_MENU_FINAL_20" })
            files.Font(id);
        files.Load(media);
        // The stored text carries its own quotation marks and a backslash followed by n, not a
        // real line break. The win banner test relies on both.
        media.strings.SetString(L"GAME_WIN_TEXT", L"\"Well done!\\nOn to the next\"");
    }
    // Steps of 10 ms until the condition holds (at most limit ms); the time then.
    static int Until(BaseEffect& effect, const std::function<bool()>& condition, int limitMs = 20000)
    {
        int time = 0;
        // The condition is checked before the first update, so one that already holds gives 0. The
        // limit ends the wait when it never comes true.
        while (!condition() && time < limitMs) {
            effect.Update(10);
            time += 10;
        }
        return time;
    }
    static void Run(BaseEffect& effect, int ms)
    {
        // The time is rounded up to whole steps: 90 ms are 9 updates, and 95 would be 10.
        for (int time = 0; time < ms; time += 10)
            effect.Update(10);
    }

    k3test::TestHost media;
    k3test::ContentWithManifest files;
    k3test::EventLog events;
};

TEST_F(GameEffectsTest, TheCrossWaitsFadesShrinksAndStopsWhereItWasPut)
{
    CrossEffect cross;
    cross.positionX = 300;
    cross.positionY = 200;
    cross.Start();
    Run(cross, 90);
    EXPECT_EQ(cross.alpha, 255);
    EXPECT_EQ(cross.scaleX, 1);
    Run(cross, 410);
    EXPECT_GT(cross.alpha, 0);
    EXPECT_LT(cross.alpha, 255);
    EXPECT_LT(cross.scaleX, 1);
    DrawRecorder screen;
    cross.Draw(&screen, 900, 900);
    ASSERT_EQ(screen.cells.size(), 1u);
    EXPECT_EQ(screen.cells[0].x, 300) << "the owner's point is ignored";
    EXPECT_EQ(screen.cells[0].y, 200);
    // Until counts from its own start, so the 90 + 410 ms already run are added.
    const int faded = 500 + Until(cross, [&] { return cross.alpha <= 0; });
    EXPECT_NEAR(faded, 910, 20) << "faded out at about 900 ms";
    EXPECT_TRUE(cross.IsActive());
    // The cross stays active for about 200 ms after it has faded out, so alpha 0 alone does not
    // mean that it is finished.
    EXPECT_NEAR(faded + Until(cross, [&] { return !cross.IsActive(); }), 1110, 20);
    EXPECT_FALSE(cross.IsVisible());
}

TEST_F(GameEffectsTest, TheClickRibbonFadesInAndStaysAndLooksItsResourcesUpOncePerText)
{
    ClickEffect click;
    click.Start();
    DrawRecorder screen;
    click.Draw(&screen, 512, 384);
    EXPECT_TRUE(screen.images.empty()) << "no text yet: nothing drawn";
    click.SetText(L"CLICK");
    Run(click, 520);
    EXPECT_EQ(click.alpha, 255);
    Run(click, 5000);
    EXPECT_TRUE(click.IsActive()) << "it stays until stopped";
    click.Draw(&screen, 512, 384);
    ASSERT_EQ(screen.images.size(), 1u);
    // The ribbon is 200 x 40 and drawn from its top left corner, so half its size is taken from
    // the point to centre it.
    EXPECT_EQ(screen.images[0].x, 512 - 100);
    EXPECT_EQ(screen.images[0].y, 384 - 20);
    EXPECT_EQ(screen.texts, std::vector<std::wstring> { L"CLICK" });

    // With the group gone a lookup must throw, which makes the silent second call proof that an
    // unchanged text is not looked up again.
    media.resources->DeleteGroup(L"G");
    EXPECT_NO_THROW(click.SetText(L"CLICK")) << "the same text looks nothing up";
    EXPECT_THROW(click.SetText(L"OTHER"), Vela::ResourceManagerException);
    click.Stop();
    EXPECT_FALSE(click.IsVisible());
    EXPECT_EQ(click.alpha, 0);
}

TEST_F(GameEffectsTest, AGainRisesGrowsAndStopsAfterOneAndAHalfSeconds)
{
    MultiEffects<FloatingUpResEffect> pool;
    FloatingUpResEffect* first = pool.GetFreeEffect();
    first->ShowGain(2, 0);
    first->Start();
    // The amount was 0, so Start leaves the element idle and the pool can hand it out again.
    // ShowGain has to come before Start for this to work.
    EXPECT_FALSE(first->IsActive()) << "no amount, no picture: nothing to show";
    first->ShowGain(7, 12);
    EXPECT_EQ(first->GetText(), L"+12");
    ASSERT_NE(first->GetPicture(), nullptr);
    first->Start();
    EXPECT_TRUE(first->IsActive());
    FloatingUpResEffect* second = pool.GetFreeEffect();
    EXPECT_NE(second, first) << "a gain shown while another runs takes a second element";
    second->ShowGain(0, 3);
    second->Start();

    // The elements are updated directly and not through the pool, so the first one's time runs
    // while the second one's stands still.
    Run(*first, 300);
    EXPECT_NEAR(first->alpha, 255, 1);
    Run(*first, 460);
    EXPECT_NEAR(first->scaleX, 1, 0.01);
    Run(*first, 500);
    EXPECT_LT(first->alpha, 255) << "fading out from 750 ms";
    // The rise is 160 pixels in 1500 ms; after 300 + 460 + 500 = 1260 ms that makes about 134
    // pixels upwards.
    EXPECT_NEAR(first->dy, -160.0f * 1260 / 1500, 10);
    const int stop = 1260 + Until(*first, [&] { return !first->IsActive(); });
    EXPECT_NEAR(stop, 1500, 20);
    EXPECT_GT(first->alpha, 0) << "stopped while its fade-out still runs";
    // 2000 ms is longer than a gain lasts, so the second element is idle as well and the choice
    // falls on the first in order.
    Run(*second, 2000);
    EXPECT_EQ(pool.GetFreeEffect(), first) << "both done: the first element is used again";
    EXPECT_EQ(pool.GetCount(), 2u);
}

TEST_F(GameEffectsTest, TheWinBannerPostsItsEventAfterSevenSecondsAndSurvivesALostPicture)
{
    WinEffect win;
    // The outer quotation marks are removed, while the backslash and the n stay two characters.
    EXPECT_EQ(win.GetText(), L"Well done!\\nOn to the next");
    win.Start();
    ASSERT_NE(win.GetBanner(), nullptr);
    EXPECT_EQ(win.GetImage(), win.GetBanner());
    EXPECT_EQ(win.scaleX, 0.5f);
    Run(win, 2990);
    EXPECT_EQ(win.alpha, 0) << "waits three seconds";
    Run(win, 1030);
    EXPECT_NEAR(win.alpha, 255, 1);
    EXPECT_NEAR(win.scaleX, 1, 0.01);

    Vela::VelaImage* before = win.GetBanner();
    // The effect compares nothing itself here until its next update, so the new banner appears one
    // step later.
    media.modeChanges++; // the render target's content is gone
    win.Update(10);
    EXPECT_NE(win.GetBanner(), before) << "rendered again";
    EXPECT_EQ(win.GetImage(), win.GetBanner());

    // 2990 + 1030 + 10 ms have passed by now.
    int time = 4030;
    while (events.Deliver().empty() && time < 10000) {
        win.Update(10);
        time += 10;
    }
    EXPECT_NEAR(time, 7000, 40);
    // The loop's last Deliver call has already taken the event in, so it is read from the log.
    ASSERT_EQ(events.heard.size(), 1u);
    EXPECT_EQ(events.heard[0].id, GameEventId::kWinEffectPlayed);
    EXPECT_EQ(events.heard[0].sender, &win);
    EXPECT_FALSE(win.IsVisible());
    EXPECT_EQ(win.GetImage(), nullptr) << "the next start renders the banner again";
}

} // namespace
