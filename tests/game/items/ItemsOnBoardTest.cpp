/*
 * Runs real items on a real board to check that clearing, removal, stock and selection work
 * through LevelBoardWorld. The fixture registers the item makers and the world first, then fills a
 * level with templates and items, and only then calls Init. Clearing logs queues it for removal,
 * and its cells become free when the queue is flushed.
 */
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/Obstacle.h"
#include "game/items/ResourceItem.h"
#include "tests/support/BoardFakes.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/TagEvent.h"

#include <filesystem>

namespace k3test {
namespace {

// Real items on a real board with its fake front end and managers, reached
// through the board's world.
class ItemsOnBoardTest : public BoardTest {
protected:
    void SetUp() override
    {
        // The effect scripts are found from the working directory, which belongs to the whole
        // process, so the old one is kept for TearDown to restore.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT); // effect scripts
        RegisterItemMakers();
        SetItemWorld(&world);
        level = MakeLevel();
        // The two tiles make logs at (5, 5) cover (5, 6) as well, the cell the blockade test
        // watches.
        AddTemplate(*level, "logs", "obstacle", "wood", { { 0, 0 }, { 1, 0 } }, { { "time_for_action_ms", "1000" } });
        AddTemplate(*level, "pile", "resource", "stones", { { 0, 0 } }, { { "need_food", "2" } });
        AddTemplate(*level, "castle", "building", "castle", { { 0, 0 } });
        AddItem(*level, "logs", 5, 5, "road_logs");
        AddItem(*level, "pile", 8, 8);
        AddItem(*level, "castle", 1, 1);
        Init(level);
    }
    void TearDown() override
    {
        // The world is a member of this fixture, so the global pointer has to be cleared before
        // the fixture is destroyed.
        SetItemWorld(nullptr);
        std::filesystem::current_path(previous);
    }

    LevelBoardWorld world;
    counted::ptr<LevelDescription> level;
    std::filesystem::path previous;
};

TEST_F(ItemsOnBoardTest, AClearedBlockadeFadesOutAndLeavesTheBoardAtTheEndOfTheTick)
{
    Obstacle* logs = counted::PtrDynamicCast<Obstacle>(board->GetItemAt(5, 5));
    ASSERT_NE(logs, nullptr);
    EXPECT_TRUE(board->IsCellOfKind(5, 6, BoardCell::kOccupied));
    logs->StartAction();
    // The fade has to begin at 1000 - 600 = 400 ms, which is the last tick of this loop.
    for (int t = 50; t <= 400; t += 50)
        logs->Update(50);
    EXPECT_TRUE(logs->HideStarted()) << "the 600 ms fade ends with the 1000 ms clearing";
    for (int t = 450; t <= 1000; t += 50)
        logs->Update(50);
    logs->CompleteAction();
    ASSERT_EQ(board->GetRemovalQueue().size(), 1u);
    // The flush takes logs off the board, so the raw pointer is not used after it.
    board->FlushRemovedItems();
    EXPECT_FALSE(board->GetItemAt(5, 5).IsValid());
    EXPECT_TRUE(board->IsCellOfKind(5, 6, BoardCell::kFree));
}

TEST_F(ItemsOnBoardTest, ItemsReadTheStockAndTheBoardsSelection)
{
    LevelBoard::ItemPtr pileRef = board->GetItemAt(8, 8);
    ResourceItem* pile = counted::PtrDynamicCast<ResourceItem>(pileRef);
    ASSERT_NE(pile, nullptr);
    stock->food = 1;
    // The pile needs 2 food: 1 is too little, and exactly 2 is enough.
    EXPECT_FALSE(world.CanAfford(pile->needs));
    stock->food = 2;
    EXPECT_TRUE(world.CanAfford(pile->needs));
    EXPECT_FALSE(world.IsSelectedItem(board.get(), pile));
    board->SetHighlightedItem(pileRef);
    EXPECT_TRUE(world.IsSelectedItem(board.get(), pile));
    EXPECT_TRUE(world.Sender(board.get(), pile).Held<BoardItem>().IsValid())
        << "events hold the item until they are delivered";
}

} // namespace
} // namespace k3test
