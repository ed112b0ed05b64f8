// Level 2 on a board with its real scene, read back from the presented
// frame: each layer is found by what changes when it alone changes. The
// suite is instantiated per back end by the files beside it.

#include "engine/window/KWindow.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManagerException.h"
#include "game/board/scene/LevelScene.h"
#include "platform/d3d/D3DTesting.h"
#include "tests/game/board/picture/LevelPictureRig.h"
#include "tests/support/DrawingRig.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <cstdlib>

namespace k3test {
namespace {

int Red(uint32_t rgb) { return int(rgb >> 16 & 0xFF); }
int Green(uint32_t rgb) { return int(rgb >> 8 & 0xFF); }

// Green summed over a box: how light the meadow is there.
double GreenSum(const std::vector<uint32_t>& frame, int x0, int y0, int width, int height)
{
    double sum = 0;
    for (int y = y0; y < y0 + height; y++)
        for (int x = x0; x < x0 + width; x++)
            sum += Green(frame.at(size_t(y) * kBoardWidth + size_t(x)));
    return sum;
}

// An empty stretch of meadow, clear of items, fog, pond and tiles' changes.
constexpr int kMeadowX = 820, kMeadowY = 370, kMeadowW = 120, kMeadowH = 60;

TEST_P(LevelPicture, TheLevelShowsItsBackgroundWaterTilesAndItems)
{
    const std::vector<uint32_t> first = Frame("level");
    ASSERT_EQ(first.size(), size_t(kBoardWidth) * kBoardHeight);
    // The backdrop ends on y 714: the 704 rows of the meadow start at 10.
    EXPECT_EQ(At(first, 500, 10), 0x6E645Au) << "the backdrop's top border";
    EXPECT_GT(Green(At(first, 900, 600)), Red(At(first, 900, 600)));
    // The pond (cells 44-56 x 30-36 of the backdrop) is water-blue.
    EXPECT_GT(Blue(At(first, 800, 10 + 33 * 16)), Red(At(first, 800, 10 + 33 * 16)));

    // The water drifts; the meadow stays.
    Run(2000);
    const std::vector<uint32_t> later = Frame("level_later");
    EXPECT_GT(Changed(first, later, {720, 10 + 31 * 16, 160, 60}), 100) << "the pond's water moves";
    EXPECT_EQ(Changed(first, later, {kMeadowX, kMeadowY, kMeadowW, kMeadowH}), 0);

    // The tile overlay lightens every walkable cell, brightest on its rim.
    boardHost.developer = true;
    board->KeyChar('T');
    const std::vector<uint32_t> bare = Frame("level_without_tiles");
    // The tile overlay marks every walkable cell.
    EXPECT_GT(Changed(later, bare, {16, 16 + 10, 992, 672}, 3), 100000) << "tiles all over the walkable ground";
    EXPECT_EQ(At(bare, 0, 300), At(later, 0, 300)) << "column 0 is impassable: no tile";

    // Items stand on the meadow: the castle's picture covers cells 5-8 x 20-22.
    EXPECT_GT(Changed(bare, std::vector<uint32_t>(bare.size(), At(bare, 90, 280)), {80, 320, 64, 48}, 20), 500);
}

TEST_P(LevelPicture, OverImagesRingFogAndVeilEachShowWhereTheyShould)
{
    const std::vector<uint32_t> plain = Frame("scene");

    // The road sign over-image, 128 x 96 centred on (640, 208), 2 pixels up
    // and left: its mask names it to a click where it covers the board.
    int named = 0;
    for (int y = 158; y < 158 + 96; y += 8)
        for (int x = 574; x < 574 + 128; x += 8) {
            const std::string tag = scene->GetOverImageTagAt(x, y);
            EXPECT_EQ(tag.empty() ? "" : "sign", tag) << x << "," << y;
            EXPECT_EQ(!tag.empty(), scene->IsPointCovered(x, y)) << x << "," << y;
            named += !tag.empty();
        }
    EXPECT_GT(named, 20);
    EXPECT_EQ(scene->GetOverImageTagAt(400, 208), "");
    scene->GetOverImages().Clear();
    const std::vector<uint32_t> noImage = Frame("scene_without_over_image");
    EXPECT_GT(Changed(plain, noImage, {574, 158, 128, 96}), 2000);
    EXPECT_EQ(Changed(plain, noImage, {400, 158, 160, 96}), 0);

    // The castle's ring: big, centred on its selection point (112, 344).
    board->SetHighlightedItem(board->FindItemByTag("castle"));
    const std::vector<uint32_t> ringed = Frame("scene_ring");
    EXPECT_GT(Changed(noImage, ringed, {64, 318, 96, 52}), 100);
    EXPECT_EQ(Changed(noImage, ringed, {170, 318, 96, 52}), 0);
    board->SetHighlightedItem(LevelBoard::ItemPtr());

    // Acid haze over cells 50-57 x 6-9 (level 43); gone a second after it
    // is cleared.
    EXPECT_TRUE(board->IsCellFogged(7, 52));
    board->ClearFog();
    EXPECT_FALSE(board->IsCellFogged(7, 52));
    Run(1200);
    const std::vector<uint32_t> clear = Frame("scene_fog_cleared");
    EXPECT_GT(Changed(noImage, clear, {800, 96, 128, 64}, 20), 1000) << "the haze was there";
    EXPECT_TRUE(scene->GetFog().GetVertices().empty() || !scene->GetFog().IsActive());

    // The dusk veil: after the dusk's 10 s the meadow keeps 1 - 80/255.
    const double before = GreenSum(clear, kMeadowX, kMeadowY, kMeadowW, kMeadowH);
    EventsManager::Instance()->PostEvent(GameEventId::kEvening, nullptr, 0);
    Run(10200);
    const std::vector<uint32_t> dusk = Frame("scene_dusk");
    EXPECT_NEAR(GreenSum(dusk, kMeadowX, kMeadowY, kMeadowW, kMeadowH) / before, 1.0 - 80.0 / 255.0, 0.03);
}

// The snapshot has the backdrop at (0, 0), 10 pixels above the live one:
// its pond shows half transparent over the meadow just above the pond.

TEST_P(LevelPicture, TheShakenSnapshotShowsUntilTheQuakeEnds)
{
    const std::vector<uint32_t> still = Frame("quake_before");
    board->StartEarthquake(3.0f);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"SND_EARTHQUAKE"});
    const std::vector<uint32_t> shaking = Frame("quake_shaking");
    EXPECT_GT(Blue(At(shaking, kGhostX, kGhostY)), Blue(At(still, kGhostX, kGhostY)) + 30);
    Run(1400);
    EXPECT_TRUE(scene->GetEarthquake().IsActive());
    Run(400);
    EXPECT_FALSE(scene->GetEarthquake().IsActive());
    const std::vector<uint32_t> after = Frame("quake_after");
    EXPECT_TRUE(Near(At(after, kGhostX, kGhostY), At(still, kGhostX, kGhostY), 6)) << "the snapshot goes with the quake";
}

TEST_P(LevelPicture, WithoutAWaterPictureTheBoardRunsAndShowsItsBackdrop)
{
    WaterBG& water = scene->GetWater();
    water.Init(water.GetBackground(), nullptr, Vela::GetImageById("IMG_BG_MEADOW_POND_ALPHA", true), 0x20509A);
    Run(1000);
    const std::vector<uint32_t> frame = Frame("no_water");
    EXPECT_TRUE(water.GetMesh().empty());
    EXPECT_GT(Blue(At(frame, 800, 10 + 33 * 16)), Red(At(frame, 800, 10 + 33 * 16))) << "the backdrop's own pond";
    EXPECT_GT(Green(At(frame, 900, 600)), Red(At(frame, 900, 600)));
}

// The water's cover is made at the first draw, from the backdrop's and the
// mask's pixels. Before it, the game's frame loop purges the picture
// tables, a screen-mode change makes the render targets old, and other
// drawing may put both pictures on the device, which drops the pixel copy
// of a picture that may purge it. The first frame is the one the level
// gives when started again with nothing left to purge.
TEST_P(LevelPicture, PicturesPurgedBeforeTheFirstDrawStillGiveTheWaterItsCover)
{
    WaterBG& water = scene->GetWater();
    Vela::VelaImage* background = water.GetBackground();
    Vela::VelaImage* mask = Vela::GetImageById("IMG_BG_MEADOW_POND_ALPHA", true);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(background->GetPicture(), nullptr);
    ASSERT_NE(mask->GetPicture(), nullptr);
    media.images->Purge(false);
    media.modeChanges++;

    const std::vector<uint32_t> first = Frame("purged_first");
    ASSERT_NE(water.GetCover(), nullptr) << "the cover is made from the pixels the pictures kept";
    EXPECT_EQ(At(first, 500, 10), 0x6E645Au) << "the backdrop's top border";
    EXPECT_GT(Green(At(first, 900, 600)), Red(At(first, 900, 600)));
    EXPECT_GT(Blue(At(first, 800, 10 + 33 * 16)), Red(At(first, 800, 10 + 33 * 16)));
    counted::ptr<LevelDescription> again(new LevelDescription());
    ASSERT_TRUE(again->LoadLevelFile("level90"));
    board->InitLevel(43, again);
    // Below the haze, which fades in anew with the level.
    EXPECT_EQ(Changed(first, Frame("unpurged_first"), {0, 200, kBoardWidth, kBoardHeight - 200}, 0), 0);

    Run(2000);
    const std::vector<uint32_t> later = Frame("purged_later");
    EXPECT_GT(Changed(first, later, {720, 10 + 31 * 16, 160, 60}), 100) << "the pond's water is drawn and moves";
    EXPECT_EQ(Changed(first, later, {kMeadowX, kMeadowY, kMeadowW, kMeadowH}), 0) << "the cover hides it elsewhere";
}

// A level that names a background or over-image the resources lack: the
// lookup's error leaves the set-up (the game shows it in its resource error
// box), and the board plays a sound level after.
TEST_P(LevelPicture, AMissingPictureOfTheLevelEndsItsSetUpAndTheBoardStaysUsable)
{
    using Change = void (*)(LevelDescription&);
    const Change changes[] = {
        [](LevelDescription& level) { level.bgImageId = "IMG_BG_NOT_SHIPPED"; },
        [](LevelDescription& level) {
            ASSERT_FALSE(level.overImages.empty());
            level.overImages.front()->imageId = "IMG_OVER_NOT_SHIPPED";
        },
    };
    for (Change change : changes) {
        counted::ptr<LevelDescription> broken(new LevelDescription());
        ASSERT_TRUE(broken->LoadLevelFile("level90"));
        change(*broken);
        try {
            board->InitLevel(43, broken);
            ADD_FAILURE() << "the level started without its picture";
        } catch (const Vela::ResourceManagerException& error) {
            EXPECT_NE(error.GetMessage().find(L"NOT_SHIPPED"), std::wstring::npos);
        }
        counted::ptr<LevelDescription> sound(new LevelDescription());
        ASSERT_TRUE(sound->LoadLevelFile("level90"));
        board->InitLevel(43, sound);
        Run(100);
        EXPECT_GT(Green(At(Frame("after_missing"), 900, 600)), 0);
    }
}

} // namespace
} // namespace k3test
