/*
 * Follows items through their time on the board: placed from the level description or through the
 * new-item queue, holding cells, and leaving through the removal queue. The checks compare the
 * places that must agree about an item, namely the item list, the decorations, the cell kinds and
 * occupants, the draw buckets and the bottom layer. Queued changes reach the lists only when the
 * matching flush runs. The last test uses an ItemsContainer without a board, to show how rows map
 * to buckets and how units join them for a draw.
 */
#include "tests/support/BoardFakes.h"

#include "toolkit/events/GameEventIds.h"

namespace k3test {
namespace {

class BoardItemsTest : public BoardTest {
protected:
    void SetUp() override
    {
        level = MakeLevel();
        // '0' marks impassable ground, addressed as row, then column. Like the templates and items
        // below, it has to be in the description before Init builds the board from it.
        level->passabilityRows[10][12] = '0';
        // Footprint cells are column and row offsets from the anchor, so the tree at column 4, row
        // 4 covers columns 4 and 5 of row 4.
        AddTemplate(*level, "tree", "tree", "", {{0, 0}, {1, 0}});
        AddTemplate(*level, "stone", "resource", "stones", {{0, 0}}, {{"remove_method", "bottom"}});
        AddTemplate(*level, "ghost", "obstacle", "", {{0, 0}}, {{"visible", "false"}});
        AddTemplate(*level, "goal", "destpoint", "", {{0, 0}, {0, 1}});
        AddTemplate(*level, "fish", "animation", "fishes", {{0, 0}});
        AddTemplate(*level, "station", "building", "boatstation", {{0, 0}, {1, 0}, {2, 0}});
        // Takes the column first and then the row, whereas GetItemAt, ItemAt and IsCellOfKind take
        // the row first.
        AddItem(*level, "tree", 4, 4, "t1");
        AddItem(*level, "stone", 6, 6);
        AddItem(*level, "ghost", 8, 8);
        AddItem(*level, "goal", 20, 20);
        AddItem(*level, "fish", 30, 30);
        AddItem(*level, "station", 10, 10); // its third cell is impassable ground
        Init(level);
    }
    counted::ptr<LevelDescription> level;
};

TEST_F(BoardItemsTest, PlacementSetsListsCellsAndVisibility)
{
    // Six items are in the level. The animation goes to the decorations, which leaves five in the
    // main list, and its cell names no occupant.
    EXPECT_EQ(board->GetItems().size(), 5u);
    ASSERT_EQ(board->GetDecorations().size(), 1u);
    EXPECT_FALSE(board->GetItemAt(30, 30).IsValid());
    // Hidden through its game value, yet it keeps its cell.
    EXPECT_FALSE(ItemAt(8, 8).visible);
    EXPECT_TRUE(board->IsCellOfKind(8, 8, BoardCell::kOccupied));
    // A destination point names itself the occupant of walkable cells.
    FakeItem& goal = ItemAt(20, 20);
    // The goal's second offset is one row down, so it also covers row 21, column 20. That cell
    // stays free to walk on and still names the goal.
    EXPECT_EQ(goal.type, "destpoint");
    EXPECT_FALSE(goal.visible);
    EXPECT_TRUE(board->IsCellOfKind(21, 20, BoardCell::kFree));
    EXPECT_EQ(RawPtr(board->GetItemAt(21, 20)), &goal);
    EXPECT_EQ(ItemAt(4, 4).occupyCalls, 1);
    EXPECT_EQ(ItemAt(4, 4).placedCalls, 1);
    EXPECT_EQ(AsFake(board->GetDecorations()[0]).placedCalls, 1);
}

TEST_F(BoardItemsTest, RemovalQueueRemovesOnceAndFollowsTheRemovalMethod)
{
    // Both references are held across the flush, because the checks below still read the items
    // after the board has taken them off its list.
    LevelBoard::ItemPtr tree = board->GetItemAt(4, 4);
    LevelBoard::ItemPtr stone = board->GetItemAt(6, 6);
    board->QueueItemRemoval(RawPtr(tree));
    board->QueueItemRemoval(RawPtr(tree));
    board->QueueItemRemoval(RawPtr(stone));
    board->QueueItemRemoval(RawPtr(board->GetDecorations()[0])); // not a main-list item
    // Four calls leave two entries: the repeated tree is not queued again and the decoration is
    // ignored.
    EXPECT_EQ(board->GetRemovalQueue().size(), 2u);
    // Only the difference is checked, since events from the setup may still be waiting in the
    // shared queue.
    const size_t before = EventsManager::Instance()->GetQueuedCount();
    board->FlushRemovedItems();

    EXPECT_EQ(board->GetItems().size(), 3u);
    EXPECT_EQ(EventsManager::Instance()->GetQueuedCount(), before + 2); // one 55 per removal
    EXPECT_FALSE(AsFake(tree).visible);
    // This is the tree's second cell; removal frees the whole footprint and not just the anchor.
    EXPECT_TRUE(board->IsCellOfKind(4, 5, BoardCell::kFree));
    // "bottom": drawn under everything, no longer on its cell.
    ASSERT_EQ(board->GetBottomLayer().size(), 1u);
    EXPECT_EQ(RawPtr(board->GetBottomLayer()[0]), RawPtr(stone));
    EXPECT_TRUE(AsFake(stone).visible);
    EXPECT_FALSE(board->GetItemAt(6, 6).IsValid());
    // The stone was the only item in row 6. It has to leave this bucket when it joins the bottom
    // layer, or it would be listed for drawing in both.
    const ItemsContainer::List* bucket = board->GetDrawOrder().GetBucketOfRow(6);
    EXPECT_TRUE(bucket->empty());
}

TEST_F(BoardItemsTest, CellsGetTheirKindBackWhenAnItemLeaves)
{
    LevelBoard::ItemPtr station = board->GetItemAt(10, 10);
    // Each cell goes back to the kind it had before the station stood there, so column 12 returns
    // to impassable and not to free.
    board->ReleaseItemCells(station);
    EXPECT_TRUE(board->IsCellOfKind(10, 12, BoardCell::kImpassable));
    EXPECT_TRUE(board->IsCellOfKind(10, 10, BoardCell::kFree));

    // A built station: walkable kind 5, impassable ground untouched.
    board->OccupyItemCells(true, BoardCell::kStation, station);
    EXPECT_TRUE(board->IsCellOfKind(10, 10, BoardCell::kStation));
    EXPECT_TRUE(board->IsCellOfKind(10, 12, BoardCell::kImpassable));
    EXPECT_FALSE(board->IsItemOnCell(10, 12, station));

    // A link end under an item comes back when the item goes.
    board->ReleaseItemCells(station);
    // The cells must be released first, so that the link end is what the station finds when it
    // occupies them again. RemoveItem then has three different kinds to restore: free, link end
    // and impassable.
    board->GetCellByRowCol(10, 11)->kind = BoardCell::kLinkEnd;
    board->OccupyItemCells(false, 0, station);
    EXPECT_TRUE(board->IsCellOfKind(10, 11, BoardCell::kOccupied));
    board->RemoveItem(station);
    EXPECT_TRUE(board->IsCellOfKind(10, 11, BoardCell::kLinkEnd));
    EXPECT_TRUE(board->IsCellOfKind(10, 12, BoardCell::kImpassable));
    EXPECT_TRUE(board->IsCellOfKind(10, 10, BoardCell::kFree));
}

TEST_F(BoardItemsTest, QueuedNewItemsOwnTheirCellsBeforeTheyArePlaced)
{
    LevelBoard::ItemPtr tree = board->CreateLevelItem("tree");
    ASSERT_TRUE(tree.IsValid());
    EXPECT_EQ(AsFake(tree).board, board.get());
    // The anchor, row first, must be set before queueing, because QueueNewItem takes the cells at
    // once: (15, 15) and (15, 16). The item list does not know the tree until FlushNewItems, so
    // FindItemRef finds nothing until then.
    AsFake(tree).anchor = {15, 15};
    board->QueueNewItem(tree);
    EXPECT_TRUE(board->IsItemOnCell(15, 16, tree));
    EXPECT_EQ(board->FindItemRef(RawPtr(tree)).IsValid(), false);
    board->QueueItemRemoval(RawPtr(tree)); // still waiting: ignored
    EXPECT_TRUE(board->GetRemovalQueue().empty());
    board->FlushNewItems();
    EXPECT_TRUE(board->FindItemRef(RawPtr(tree)).IsValid());
    EXPECT_TRUE(board->GetNewItemQueue().empty());
}

TEST_F(BoardItemsTest, ReachabilityMarksItemsNextToTheCastleArea)
{
    // Fence the lower-right corner off with impassable ground.
    for (int c = 0; c < 64; c++)
        board->GetCellByRowCol(25, c)->kind = BoardCell::kImpassable;
    // The wall fills all 64 columns of row 25, so nothing in row 35 can be reached from the castle
    // cell in row 20, while the tree in row 4 is on the castle's side.
    LevelBoard::ItemPtr outside = board->CreateLevelItem("tree");
    AsFake(outside).anchor = {35, 35};
    board->QueueNewItem(outside);
    board->FlushNewItems(); // refreshes reachability from the castle cell (20, 8)
    EXPECT_TRUE(ItemAt(4, 4).accessible);
    EXPECT_FALSE(AsFake(outside).accessible);
}

TEST_F(BoardItemsTest, GridAddressingAndWalkability)
{
    // CellIndex limits a position beyond the grid to the last cell. Inside the grid the index is
    // row x 64 + column, so (1, 1) gives 65.
    EXPECT_EQ(board->CellIndex(100, 0), board->GetCellCount() - 1);
    EXPECT_EQ(board->CellIndex(1, 1), 65);
    // GetCell takes the column first. Column 64 of row 0 would compute to index 64, a real cell in
    // row 1, so each coordinate has to be checked by itself and not just the index.
    EXPECT_FALSE(board->GetCell(64, 0).IsValid()); // not row 1's first cell
    EXPECT_FALSE(board->GetCell(0, 44).IsValid());
    EXPECT_FALSE(board->GetCell(-1, 3).IsValid());
    EXPECT_FALSE(board->IsCellOfKind(-1, 0, BoardCell::kFree));
    EXPECT_EQ(RawPtr(board->GetCell(5, 7)), RawPtr(board->GetCellByRowCol(7, 5)));
    EXPECT_EQ(board->GetCell(5, 7)->row, 7);
    EXPECT_EQ(board->GetCell(5, 7)->column, 5);
    // Row 44 is one past the last row. There is no cell to ask for its item, and GetItemAt raises
    // where GetCell returns an invalid reference.
    EXPECT_TRUE(RaisesNullPointer([&] { board->GetItemAt(44, 0); }));

    // A path-search target's own cells are walkable, others' are not.
    LevelBoard::ItemPtr tree = board->GetItemAt(4, 4);
    const int32_t treeCell = board->CellIndex(4, 4);
    const int32_t stoneCell = board->CellIndex(6, 6);
    EXPECT_TRUE(board->IsCellBlocked(treeCell));
    // The path itself is not used. The call is made for the target it leaves set on the board,
    // which IsCellWalkable consults afterwards.
    board->FindPath(false, 4, 4, 2, 2, tree);
    EXPECT_TRUE(board->IsCellWalkable(treeCell));
    EXPECT_TRUE(board->IsCellBlocked(stoneCell));
}

TEST(ItemsContainerTest, BucketsUnitsAndTheMergeForADraw)
{
    ItemsContainer container;
    container.Reset(44, nullptr);
    // Four more buckets than rows. An item in row r goes to bucket r + 2, so row 43 lands in 45,
    // row -1 in 1 and row 10 in 12, which leaves room for items just outside the map.
    EXPECT_EQ(container.GetBucketCount(), 48u);
    auto make = [](int row, const char* kind) {
        auto* item = new FakeItem();
        item->anchor = {row, 3};
        item->kindTag = kind;
        return counted::ptr<BoardItem>(item);
    };
    auto low = make(43, "TREE");
    auto top = make(-1, "TREE");
    auto worker = make(10, "WORKER");
    container.AddItem(low);
    container.AddItem(top);
    container.AddItem(low);
    container.AddItem(worker);
    // Adding the same item twice stores it twice, and one RemoveItem takes out one of the two
    // entries. Callers must keep additions and removals in pairs.
    EXPECT_EQ(container.GetBucket(45).size(), 2u);
    EXPECT_EQ(container.GetBucket(1).size(), 1u);
    EXPECT_TRUE(container.GetBucket(12).empty()); // units stay out of the buckets
    container.RemoveItem(low);
    EXPECT_EQ(container.GetBucket(45).size(), 1u);

    // Units are put at the end of their row's bucket for a draw and must be taken out again
    // afterwards, or they would stay among the fixed items.
    container.MergeUnits();
    EXPECT_EQ(RawPtr(container.GetBucket(12).back()), RawPtr(worker));
    container.UnmergeUnits();
    EXPECT_TRUE(container.GetBucket(12).empty());

    container.Clear();
    EXPECT_EQ(container.GetBucketCount(), 0u);
    container.AddItem(top); // no bucket to go to: ignored
    // A null item raises even when there are no buckets, whereas a valid one is quietly ignored.
    EXPECT_TRUE(RaisesNullPointer([&] { container.AddItem(counted::ptr<BoardItem>()); }));
}

} // namespace
} // namespace k3test
