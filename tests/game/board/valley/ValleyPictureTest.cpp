// The valley as the player sees it, drawn with the game's own pictures by
// the software device and read back: the meadow and its stream, the
// rewards of the completed levels, and the sculptures at their stages
// (K3_KEEP_READBACK=<folder> keeps the frame as valley.png).

#include "tests/game/board/valley/ValleyRig.h"

#include "framework/resources/ResourceManager.h"
#include "game/board/scene/LevelScene.h"
#include "tests/support/MediaRig.h"
#include "tests/support/DrawnScreen.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace k3test {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class ValleyPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainThread();
        ASSERT_TRUE(screen.Open(kRendererDirect3D9, kWidth, kHeight));
        std::filesystem::current_path(K3_SOURCE_ROOT);
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        for (const wchar_t* group : {L"LEVELS_SHARED", L"EP01", L"LEVELS_VALLEY", L"EPV", L"INGAME_INTERFACE"})
            ASSERT_TRUE(media.resources->LoadResources(group));
        new EventsManager();
        new Resources();
        SetItemWorld(&world);
        RegisterItemMakers();
        ManagerMakerTable::Clear();
        profiles.LoadAchievements();
    }
    void TearDown() override
    {
        valley.reset();
        SetItemWorld(nullptr);
        Resources::ReleaseInstance();
        testing::DropEventsManager();
        screen.Close();
        std::filesystem::current_path(previous);
    }

    std::vector<uint32_t> Frame(const std::string& name)
    {
        return screen.Frame(name, [this](Vela::Graphics& g) {
            // The widget stands 54 pixels down, as on the screen.
            g.Translate(valley->x, valley->y);
            valley->Draw(&g);
        });
    }
    uint32_t At(const std::vector<uint32_t>& frame, int x, int y) const { return screen.At(frame, x, y); }
    static int R(uint32_t rgb) { return int(rgb >> 16) & 0xFF; }
    static int G(uint32_t rgb) { return int(rgb >> 8) & 0xFF; }
    static int B(uint32_t rgb) { return int(rgb) & 0xFF; }

    std::filesystem::path previous = std::filesystem::current_path();
    DrawnScreen screen;
    TestHost media;
    LevelBoardWorld world;
    std::string data = dataFolder();
    RecordingHost profileHost;
    ProfileManager profiles{profileHost};
    ValleyTestHost host{profiles};
    ValleyItemOps items;
    std::unique_ptr<ObservedValley> valley;
    int now = 0;

    // The valley of the player the image describes, after half a second.
    void OpenValley(const ProfileImage& image)
    {
        profiles.GetRecord() = image.Read();
        host.clock = &now;
        valley = std::make_unique<ObservedValley>(false, false, nullptr, "idValleyField", host, items, &host,
                                                  std::make_unique<LevelScene>(90));
        valley->clock = &now;
        for (int i = 0; i < 50; i++) {
            now += 10;
            valley->UpdateFraction(1.0f);
        }
    }
};

TEST_F(ValleyPicture, ShowsTheRewardsAndTheSculpturesAtTheirStages)
{
    // Five levels of the first episode won and seen, the other episodes'
    // counts as a long game would leave them.
    ProfileImage image;
    for (int level = 1; level <= 5; level++)
        image.Level(level, 2);
    image.Visit(5, {10, 6, 2, 0}).TutorialShown();
    OpenValley(image);
    const std::vector<uint32_t> frame = Frame("valley");

    // The stream under the bridge is water.
    const uint32_t water = At(frame, 680, 470);
    EXPECT_GT(B(water), R(water) + 60) << std::hex << water;
    // The first sculpture is finished: its figure is gold, lit and shaded
    // as rounded metal, so the sampled point may lie on its darker side.
    const ItemPoint first = items.GetDrawOrigin(*valley->FindItemByTemplateName("sculpture_1"));
    const uint32_t gold = At(frame, first.x + 100, first.y + 110);
    EXPECT_GT(R(gold), 170) << std::hex << gold;
    EXPECT_GT(R(gold), B(gold) + 100) << std::hex << gold;
    EXPECT_GT(G(gold), B(gold) + 50) << std::hex << gold;
    // The fourth has no stone yet above its rubble: grass shows where the
    // figure will stand.
    const ItemPoint fourth = items.GetDrawOrigin(*valley->FindItemByTemplateName("sculpture_4"));
    const uint32_t empty = At(frame, fourth.x + 100, fourth.y + 80);
    EXPECT_GT(G(empty), R(empty)) << std::hex << empty;
    // The chalice of level 4 stands gold on its block.
    LevelItem& chalice = dynamic_cast<LevelItem&>(*valley->FindItemByTemplateName("valley_chalice"));
    ASSERT_TRUE(chalice.IsVisible());
    const uint32_t cup = At(frame, chalice.GetImageCentreX(), chalice.pixelY + chalice.imageOffset.y + 14);
    EXPECT_GT(R(cup), 200) << std::hex << cup;
    EXPECT_GT(G(cup), 150) << std::hex << cup;
}

// With the whole campaign won as expert, every reward the achievements
// name stands in the valley, each on its own cells (K3_KEEP_READBACK keeps
// the frame as valley_all.png).
TEST_F(ValleyPicture, TheWholeCampaignFillsTheValleyWithEveryReward)
{
    ProfileImage image;
    for (int level = 1; level <= 40; level++)
        image.Level(level, 2);
    image.Visit(40, {10, 10, 10, 10}).TutorialShown();
    OpenValley(image);
    Frame("valley_all");
    // A place a later level names again shows that level's reward.
    std::map<std::string, std::string> last;
    for (int level = 1; level <= 40; level++)
        for (const auto& [place, reward] : profiles.GetAchievements().ForLevel(level))
            last[place] = reward;
    std::set<std::pair<int, int>> taken;
    int rewards = 0;
    for (const auto& [place, reward] : last) {
        SCOPED_TRACE(place + " -> " + reward);
        counted::ptr<BoardItem> found = valley->FindItemByTemplateName(reward);
        ASSERT_TRUE(found.IsValid());
        auto& item = dynamic_cast<LevelItem&>(*found);
        EXPECT_TRUE(item.IsVisible());
        rewards++;
        if (item.GetKindTag() != "BUILDING")
            continue;
        const NCell anchor = item.GetAnchorCell();
        for (const TileOffset& tile : item.GetTiles())
            EXPECT_TRUE(taken.insert({ anchor.column + tile.column, anchor.row + tile.row }).second)
                << "two rewards share cell " << anchor.column + tile.column << ", " << anchor.row + tile.row;
    }
    EXPECT_GE(rewards, 18) << "rewards in every episode";
}

// The balloon station's upper cel is drawn before the rows, so the station's
// own cel covers it where both have paint: where only the upper cel has
// paint, the valley shows it.
TEST_F(ValleyPicture, ABalloonStationShowsItsUpperCel)
{
    profiles.GetRecord() = ProfileImage().TutorialShown().Read();
    host.clock = &now;
    valley = std::make_unique<ObservedValley>(false, false, nullptr, "idValleyField", host, items, &host,
                                              std::make_unique<LevelScene>(90));
    counted::ptr<BoardItem> placed = valley->CreateLevelItem("balloon_station");
    auto& station = dynamic_cast<LevelItem&>(*placed);
    station.SetCell(6, 6);
    valley->PlaceItem(placed);
    ASSERT_TRUE(station.IsVisible());
    Vela::VelaImage* sheet = station.image;
    ASSERT_NE(sheet, nullptr);
    const uint32_t* bits = sheet->GetBits();
    ASSERT_NE(bits, nullptr);
    const Vela::VelaRect own = sheet->GetCelRectByIndex(station.frame);
    const Vela::VelaRect upper = sheet->GetCelRectByIndex(station.frame + 1);
    // The sheet's words keep red in the low byte.
    auto pixel = [&](const Vela::VelaRect& cel, int x, int y) {
        return bits[size_t(cel.y + y) * size_t(sheet->GetWidth()) + size_t(cel.x + x)];
    };
    auto rgb = [](uint32_t word) { return (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF); };
    const std::vector<uint32_t> frame = Frame("balloon_station");
    int checked = 0, shown = 0;
    for (int y = 0; y < upper.height; y++)
        for (int x = 0; x < upper.width; x++) {
            const uint32_t word = pixel(upper, x, y);
            if ((word >> 24) != 0xFF || (pixel(own, x, y) >> 24) != 0)
                continue;
            const uint32_t paint = rgb(word);
            checked++;
            const int atX = station.pixelX + station.imageOffset.x + x;
            const int atY = station.pixelY + station.imageOffset.y + y;
            const uint32_t seen = At(frame, atX, atY);
            shown += std::abs(R(seen) - R(paint)) + std::abs(G(seen) - G(paint)) + std::abs(B(seen) - B(paint)) < 24;
        }
    ASSERT_GT(checked, 20) << "the upper cel has paint of its own";
    EXPECT_GT(shown, checked * 9 / 10) << shown << " of " << checked;
}

} // namespace
} // namespace k3test
