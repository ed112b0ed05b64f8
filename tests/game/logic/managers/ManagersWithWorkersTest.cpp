/*
 * Follows one errand through the real interaction, level and units managers: a press on a key
 * sends a worker, and his homecoming sets the key flag and adds the score. SetUp registers the
 * makers and fills the level; Begin must come before the test uses the managers.
 */
#include "game/logic/managers/InteractionManager.h"
#include "game/logic/managers/LevelManager.h"
#include "tests/support/UnitsRig.h"

namespace k3test {
namespace {

// The real interaction, level and units managers together: a press on the
// board sends a worker, and what it brings home reaches the level manager.
class ManagersWithWorkersTest : public UnitsBoardTest {
protected:
    void SetUp() override
    {
        UnitsBoardTest::SetUp();
        // The returned counted pointer owns the manager; the raw member is a view for the test and
        // stays null until the maker runs.
        ManagerMakerTable::Register(ManagerSlot::Interaction, [this] {
            rules = new InteractionManager();
            return counted::ptr<BaseManager>(rules);
        });
        ManagerMakerTable::Register(ManagerSlot::Level, [this] {
            levelManager = new LevelManager(&scores);
            return counted::ptr<BaseManager>(levelManager);
        });
        SetScores({{"S_key", 50}});
        AddTemplate(*level, "key", "key", "", {{0, 0}});
        AddItem(*level, "key", 12, 6, "key");
    }

    InteractionManager* rules = nullptr;
    LevelManager* levelManager = nullptr;
};

TEST_F(ManagersWithWorkersTest, APressOnAKeySendsAWorkerAndItsHomecomingSetsTheKeyFlag)
{
    Begin();
    // Item takes the row first, while AddItem above took column 12, then row 6.
    LevelItem* key = Item(6, 12);
    ASSERT_NE(key, nullptr);
    // The middle of a 16-pixel cell: 12 * 16 + 8 = 200 and 6 * 16 + 8 = 104. The squared half size
    // is 8 * 8 = 64.
    key->centerX = 12 * 16 + 8;
    key->centerY = 6 * 16 + 8;
    key->halfWidthSquared = key->halfHeightSquared = 64;
    board->MouseDown(key->centerX, key->centerY, 0, 1);
    ASSERT_TRUE(Worker().IsBusy()) << "the click reached the units manager";
    EXPECT_FALSE(levelManager->HasKey());
    RunErrand();
    Step();
    EXPECT_EQ(events.Only({72, GameEventId::kWorkerHomeWithBag}), (std::vector<std::string>{"72", "2"}));
    EXPECT_TRUE(levelManager->HasKey());
    EXPECT_EQ(stock->score, 50);
}

} // namespace
} // namespace k3test
