#include "game/logic/managers/InteractionManager.h"
#include "tests/game/logic/companions/CompanionsRig.h"
#include "ui/widgets/WidgetManager.h"

namespace k3test {
namespace {

// The help list of the level over two oaks, the hut and a tag naming
// nothing; the board in a widget manager, the player's presses going the
// whole way: widget manager, board, interaction manager, units manager,
// event 21.
class HelpSignsTest : public CompanionsBoardTest {
protected:
    void SetUp() override
    {
        CompanionsBoardTest::SetUp();
        ManagerMakerTable::Register(ManagerSlot::Help, [this] {
            help = new HelpManager();
            return counted::ptr<BaseManager>(help);
        });
        ManagerMakerTable::Register(ManagerSlot::Interaction,
                                    [] { return counted::ptr<BaseManager>(new InteractionManager()); });
        AddItem(*level, "oak", 12, 8, "oak");
        AddItem(*level, "oak", 16, 8, "oak");
        AddItem(*level, "hut", 20, 8, "hut");
        level->helpItemTags = {"oak", "oak", "nowhere", "hut"};
    }
    void TearDown() override
    {
        manager.RemoveAllWidgets();
        CompanionsBoardTest::TearDown();
    }
    void Start()
    {
        Begin(5);
        board->Resize(0, 0, 1024, 704);
        manager.AddWidget(board.get());
    }
    // A hit box of one cell round the item's cell.
    static void Box(LevelItem& item)
    {
        item.centerX = item.GetCell().column * 16 + 8;
        item.centerY = item.GetCell().row * 16 + 8;
        item.halfWidth = item.halfHeight = 8;
        item.halfWidthSquared = item.halfHeightSquared = 64;
    }
    void Click(int x, int y)
    {
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, 1);
        manager.MouseUp(x, y, 1);
        Step();
    }
    std::vector<std::string> SignTags() const
    {
        std::vector<std::string> tags;
        for (const auto& item : help->GetHelpItems())
            tags.push_back(item->GetTag());
        return tags;
    }

    Vela::WidgetManager manager{nullptr};
    HelpManager* help = nullptr;
};

TEST_F(HelpSignsTest, AClickOnAHelpItemTakesOneOfItsSigns)
{
    Start();
    LevelItem& oak = Tagged("oak"); // the first of the two in the board's list
    Box(oak);
    EXPECT_EQ(SignTags(), (std::vector<std::string>{"oak", "oak", "hut"})) << "a tag of no item is skipped";
    EXPECT_EQ(RawPtr(help->GetHelpItems()[0]), &oak);
    EXPECT_EQ(RawPtr(help->GetHelpItems()[1]), &oak) << "both signs stand over the first oak";

    Click(oak.centerX, oak.centerY);
    EXPECT_TRUE(events.Has("21:oak")) << "the press sent a worker";
    EXPECT_EQ(SignTags(), (std::vector<std::string>{"oak", "hut"}));

    // An accepted click on an item without a sign changes nothing.
    PostCompleted(GameEventId::kFirstClick, "elm");
    EXPECT_EQ(SignTags(), (std::vector<std::string>{"oak", "hut"}));
}

TEST_F(HelpSignsTest, SignsBobOverTheTopOfEachItem)
{
    Start();
    DrawRecorder graphics;
    help->Draw(&graphics);
    ASSERT_EQ(graphics.cels.size(), 3u);
    EXPECT_TRUE(help->GetSign().IsActive());
    Vela::VelaImage* sign = Vela::GetImageById(HelpManager::kSignImage, true);
    const auto& items = help->GetHelpItems();
    for (size_t i = 0; i < graphics.cels.size(); i++) {
        EXPECT_EQ(graphics.cels[i].image, sign);
        EXPECT_FLOAT_EQ(graphics.cels[i].x, static_cast<float>(items[i]->centerX));
        // Standing on the item's top edge, within the 5-pixel bob.
        const float top = static_cast<float>(items[i]->centerY - items[i]->halfHeight - sign->GetCelHeight() / 2);
        EXPECT_NEAR(graphics.cels[i].y, top, HelpManager::kSignAmplitude);
    }
    // The bob moves the signs over time.
    std::vector<float> before;
    for (const auto& cel : graphics.cels)
        before.push_back(cel.y);
    Steps(35);
    graphics.cels.clear();
    help->Draw(&graphics);
    EXPECT_NE(graphics.cels[0].y, before[0]);
    EXPECT_FLOAT_EQ(graphics.cels[0].y - before[0], graphics.cels[2].y - before[2]) << "one sign for all";
}

TEST_F(HelpSignsTest, AnEmptyListDrawsNothingAndNeverStartsTheSign)
{
    level->helpItemTags.clear();
    Start();
    DrawRecorder graphics;
    help->Draw(&graphics);
    Steps(10);
    help->Draw(&graphics);
    EXPECT_TRUE(graphics.cels.empty());
    EXPECT_FALSE(help->GetSign().IsActive());
}

} // namespace
} // namespace k3test
