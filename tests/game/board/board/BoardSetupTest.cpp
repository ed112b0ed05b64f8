/*
 * Checks that a board built from a level description ends up with the right grid, items, fog,
 * managers and settings, and that clearing, rebuilding or destroying it leaves nothing behind. The
 * tests take a description from the authored content or from MakeLevel, pass it to Init and read
 * the board back through its getters. What the managers and the host were asked to do is read from
 * their recorded calls. Broken content must end the program with a message.
 */
#include "tests/support/BoardFakes.h"

#include <filesystem>

namespace k3test {
namespace {

class BoardSetupTest : public BoardTest {
protected:
    // The working directory is moved to the source root for the load and put back before the
    // result is checked. A failed load is recorded without stopping the test, so the caller still
    // gets a description, perhaps an incomplete one.
    counted::ptr<LevelDescription> LoadAuthored(const std::string& name)
    {
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT);
        counted::ptr<LevelDescription> level(new LevelDescription());
        const bool loaded = level->LoadLevelFile(name);
        std::filesystem::current_path(previous);
        EXPECT_TRUE(loaded) << name;
        return level;
    }
    // Sums over the buckets, so an item filed twice counts twice; that is how leftovers of an
    // earlier level would show.
    size_t DrawnCount() const
    {
        size_t count = 0;
        for (size_t i = 0; i < board->GetDrawOrder().GetBucketCount(); i++)
            count += board->GetDrawOrder().GetBucket(i).size();
        return count;
    }
    size_t OccupiedCells() const
    {
        size_t count = 0;
        for (int r = 0; r < board->GetRows(); r++)
            for (int c = 0; c < board->GetColumns(); c++)
                count += board->GetItemAt(r, c).IsValid() ? 1 : 0;
        return count;
    }
};

TEST_F(BoardSetupTest, AuthoredLevelBuildsGridItemsAndManagers)
{
    counted::ptr<LevelDescription> level = LoadAuthored("level01");
    Init(level, 1);

    EXPECT_EQ(board->GetColumns(), 64);
    EXPECT_EQ(board->GetRows(), 44);
    EXPECT_TRUE(board->IsCellOfKind(0, 0, BoardCell::kImpassable));
    // Forest in the corner; the castle's yard before its door is open ground.
    EXPECT_TRUE(board->IsCellOfKind(1, 1, BoardCell::kImpassable));
    EXPECT_TRUE(board->IsCellOfKind(21, 6, BoardCell::kFree));
    // The castle (4 x 3 tiles at column 6, row 18) occupies each of its cells.
    LevelBoard::ItemPtr castle = board->GetItemAt(18, 6);
    ASSERT_TRUE(castle.IsValid());
    EXPECT_TRUE(castle->IsTypeAndSubtype("building", "castle"));
    for (int r = 18; r <= 20; r++)
        for (int c = 6; c <= 9; c++) {
            EXPECT_TRUE(board->IsItemOnCell(r, c, castle)) << r << "," << c;
            EXPECT_TRUE(board->IsCellOfKind(r, c, BoardCell::kOccupied));
        }
    // The castle's three rows are 18, 19 and 20, so row 21 is the first one below it and must hold
    // no item.
    EXPECT_FALSE(board->GetItemAt(21, 6).IsValid());
    EXPECT_EQ(board->GetItems().size(), level->items.size());
    EXPECT_EQ(board->FindItemByTag("restore_township")->GetTemplateName(), "house_1");
    EXPECT_TRUE(AsFake(board->FindItemByTag("restore_township")).brokenAtStart);
    EXPECT_TRUE(AsFake(castle).linked);
    // Sorted by floor row.
    for (size_t i = 1; i < board->GetItems().size(); i++)
        EXPECT_LE(board->GetItems()[i - 1]->GetDrawCell().row, board->GetItems()[i]->GetDrawCell().row);

    // The whole log is compared, so a missing, extra or swapped step fails. The 1 in the two setup
    // lines matches the level number given to Init above.
    const std::vector<std::string> expected = {"animals:init", "interaction:init", "bonus:init",
                                               "buildings:init", "units:init", "level:init", "resources:init",
                                               "help:init", "tutorials:setup 1", "broke:setup 1", "fish:init",
                                               "birds:init"};
    EXPECT_EQ(ManagerLog(), expected);
    EXPECT_EQ(levelClock->taskCount, level->tasks.size());
    EXPECT_FLOAT_EQ(board->GetWorkerSpeed(), 32.0f);
    EXPECT_EQ(host.calls.back(), "loop SND_FON");
}

TEST_F(BoardSetupTest, ClearThenInitLeavesNoDuplicatesAndOneListener)
{
    counted::ptr<LevelDescription> level = LoadAuthored("level02");
    Init(level);
    const size_t itemCount = board->GetItems().size();
    const size_t drawn = DrawnCount();
    const size_t occupied = OccupiedCells();
    ASSERT_GT(itemCount, 0u);

    board->ClearLevel();
    EXPECT_TRUE(board->GetItems().empty());
    EXPECT_EQ(board->GetDrawOrder().GetBucketCount(), 0u);
    // The second Init has no ClearLevel before it here, so items, draw entries or a listener kept
    // from the first would show as doubled counts below.
    Init(level);
    Init(level);

    EXPECT_EQ(board->GetItems().size(), itemCount);
    EXPECT_EQ(DrawnCount(), drawn);
    EXPECT_EQ(OccupiedCells(), occupied);
    EXPECT_EQ(EventsManager::Instance()->GetListenerCount(), 1u);
    // One registration: an event is heard once.
    stock->buildingsFinished = 0;
    Post(38);
    Tick(10);
    EXPECT_EQ(stock->buildingsFinished, 1);
}

TEST_F(BoardSetupTest, DestroyedBoardLeavesTheListenerList)
{
    Init(MakeLevel());
    EXPECT_EQ(EventsManager::Instance()->GetListenerCount(), 1u);
    board.reset();
    EXPECT_EQ(EventsManager::Instance()->GetListenerCount(), 0u);
    // With the board gone, the queue is run through EventsManager itself. The count must stay 0,
    // since a board left in the list would still be called after its end.
    Post(38);
    EventsManager::Instance()->ProcessEvents();
    EXPECT_EQ(stock->buildingsFinished, 0);
}

TEST_F(BoardSetupTest, FoggedItemsAreHiddenOthersNot)
{
    counted::ptr<LevelDescription> level = MakeLevel();
    AddTemplate(*level, "tree", "tree", "", {{0, 0}, {1, 0}});
    AddItem(*level, "tree", 10, 5);
    AddItem(*level, "tree", 30, 5);
    level->fogRows.assign(44, std::string(64, '0'));
    level->fogRows[5][11] = '2'; // only the second tile of the first tree
    Init(level);
    EXPECT_TRUE(ItemAt(5, 10).hidden);
    EXPECT_FALSE(ItemAt(5, 30).hidden);
    // 64 x 44 = 2816 cells lie in one row-major array, so row 5, column 11 is index 331, and the
    // character '2' is kept there as the number 2.
    EXPECT_EQ(board->GetFogGrid().size(), 2816u);
    EXPECT_EQ(board->GetFogGrid()[5 * 64 + 11], 2);
}

// A speed that is too low is replaced by the default 32, not raised to a limit: "0.1" gives 32,
// while "0.2" is kept as it is.
TEST_F(BoardSetupTest, WorkerSpeedAndAmbientLoopFollowTheSettings)
{
    struct Case {
        const char* workerSpeed; // null: absent
        float expected;
    } cases[] = {{nullptr, 32.0f}, {"0.1", 32.0f}, {"0.2", 0.2f}, {"-3", 32.0f}};
    for (const Case& c : cases) {
        counted::ptr<LevelDescription> level = MakeLevel("EP03");
        if (c.workerSpeed)
            SetSetting(*level, "worker_speed", c.workerSpeed);
        SetSetting(*level, "fon_sound", "");
        Init(level);
        EXPECT_FLOAT_EQ(board->GetWorkerSpeed(), c.expected) << (c.workerSpeed ? c.workerSpeed : "absent");
        EXPECT_EQ(host.calls.back(), "loop SND_FON_DESERT");
    }
}

TEST_F(BoardSetupTest, MissingDescriptionRaisesAfterClearing)
{
    Init(MakeLevel());
    EXPECT_TRUE(RaisesNullPointer([&] { board->InitLevel(3, counted::ptr<LevelDescription>()); }));
    EXPECT_TRUE(board->GetItems().empty());
}

using BoardSetupDeathTest = BoardSetupTest;

// EXPECT_EXIT runs Init in a child process, so the exit with code 1 does not end the test run. The
// message is a pattern looked for in the error output, so part of the text is enough.
TEST_F(BoardSetupDeathTest, BrokenGridsEndTheProgramWithTheirMessage)
{
    struct Case {
        const char* name;
        std::function<void(LevelDescription&)> breakIt;
        const char* message;
    };
    // Rows are counted from 0 in the messages and written with two digits: spoiling index 7 is
    // reported as '07'.
    const Case cases[] = {
        {"rows", [](LevelDescription& l) { l.passabilityRows.pop_back(); },
         "LevelBoard: error in levelXX.xml - wrong passabilities rows count"},
        {"columns", [](LevelDescription& l) { l.passabilityRows[7].pop_back(); },
         "wrong passabilities columns count in line '07'"},
        {"fog rows", [](LevelDescription& l) { l.fogRows.assign(43, std::string(64, '0')); },
         "wrong fog rows count"},
        {"fog columns",
         [](LevelDescription& l) {
             l.fogRows.assign(44, std::string(64, '0'));
             l.fogRows[7].pop_back();
         },
         "wrong fog columns count in line '07'"},
        // The flood and the fog know only 64 x 44.
        {"size",
         [](LevelDescription& l) {
             // Rows and column count agree with each other here, so the count checks pass and only
             // the fixed size is left to refuse the grid.
             l.passabilityColumnCount = 32;
             l.passabilityRows.assign(44, std::string(32, '1'));
         },
         "the grid must be 64 columns by 44 rows"},
    };
    for (const Case& c : cases) {
        counted::ptr<LevelDescription> level = MakeLevel();
        c.breakIt(*level);
        EXPECT_EXIT(Init(level), ::testing::ExitedWithCode(1), c.message) << c.name;
    }
}

// Row 5, column 64 has the row-major index 5 * 64 + 64 = 384, which is also row 6, column 0. A
// check of the index alone would accept it, so the column has to be checked by itself.
TEST_F(BoardSetupDeathTest, TilesOutsideTheGridAreBrokenContentNotTheNextRow)
{
    counted::ptr<LevelDescription> level = MakeLevel();
    AddTemplate(*level, "log", "tree", "", {{0, 0}, {1, 0}});
    AddItem(*level, "log", 63, 5); // its second tile would be column 64
    EXPECT_EXIT(Init(level), ::testing::ExitedWithCode(1), "item 'log' covers cells outside the grid");
}

} // namespace
} // namespace k3test
