/*
 * Starts, pauses and stops the level screen against a recording host and checks the widgets, stock
 * events, clock values and resource groups that come out of it. The host supplies the level
 * description, makes the board and the two layers, and notes the groups and profile reloads asked
 * of it. A test sets screenHost.description before a start that should succeed; without one the
 * start raises. Opening stock is seen through the event queue, so it must be read before anything
 * else processes the events.
 */
#include "tests/support/BoardFakes.h"

#include "game/board/board/Game.h"
#include "game/board/board/GameScreenHost.h"

#include <algorithm>

namespace k3test {
namespace {

class RecordingScreenHost : public GameScreenHost {
public:
    explicit RecordingScreenHost(BoardTest& owner) : test(owner) {}
    counted::ptr<LevelDescription> GetLevelDescription() override { return description; }
    void DeleteResourceGroup(const std::wstring& group) override { deleted.push_back(group); }
    void ReloadProfile() override { reloads++; }
    // Hands over a new board whose clock stands at 0, so no time passes on it. The board reports
    // to boardHost through a pointer, so this host must outlive the board.
    LevelBoard* CreateBoard() override
    {
        boardsMade++;
        return new LevelBoard([] { return 0u; }, &boardHost, nullptr);
    }
    Vela::Widget* CreateHud() override { return new Vela::Widget(); }
    Vela::Widget* CreateEffectsLayer() override { return new Vela::Widget(); }
    void InitHudForLevel(Vela::Widget*, const counted::ptr<LevelBoard>& board) override
    {
        hudBoard = RawPtr(board);
    }

    BoardTest& test;
    RecordingHost boardHost;
    counted::ptr<LevelDescription> description;
    std::vector<std::wstring> deleted;
    int reloads = 0;
    int boardsMade = 0;
    LevelBoard* hudBoard = nullptr;
};

class GameScreenTest : public BoardTest {
protected:
    GameScreenTest() : screenHost(*this)
    {
        board.reset(); // the screen makes its own
        game = std::make_unique<Game>(&screenHost);
    }
    ~GameScreenTest() override
    {
        // The game goes first, while the screenHost it was given still exists, and the new
        // Resources must come after that.
        game.reset();
        new Resources(); // the fixture releases one
    }
    // Ids of the stock events now queued.
    std::vector<int32_t> QueuedStockEvents()
    {
        std::vector<int32_t> ids;
        struct Catcher : EventListener {
            void OnEvent(Event* event) override { ids->push_back(event->GetId()); }
            std::vector<int32_t>* ids;
        } catcher;
        catcher.ids = &ids;
        // The catcher listens for one ProcessEvents call, which empties the queue, so a second
        // call of this method would not see the same events again. It lives on the stack and must
        // be off the list before the method returns.
        EventsManager::Instance()->AddListener(&catcher);
        EventsManager::Instance()->ProcessEvents();
        EventsManager::Instance()->RemoveListener(&catcher);
        // Ids 9 to 13 are kept; whatever else was queued is dropped, so the tests compare stock
        // events alone.
        ids.erase(std::remove_if(ids.begin(), ids.end(), [](int32_t id) { return id < 9 || id > 13; }), ids.end());
        return ids;
    }
    RecordingScreenHost screenHost;
    std::unique_ptr<Game> game;
};

TEST_F(GameScreenTest, TwoStartsMakeOneBoardUnderTheBarAndEffects)
{
    screenHost.description = MakeLevel();
    game->StartLevel(1);
    game->StartLevel(2);
    EXPECT_EQ(screenHost.boardsMade, 1);
    ASSERT_EQ(game->children.size(), 3u);
    auto it = game->children.begin();
    EXPECT_EQ(*it++, RawPtr(game->GetBoard()));
    EXPECT_EQ(*it++, game->GetHud());
    EXPECT_EQ(*it, game->GetEffectsLayer());
    EXPECT_EQ(LevelBoard::currentBoard, RawPtr(game->GetBoard()));
    EXPECT_EQ(screenHost.hudBoard, RawPtr(game->GetBoard()));
    EXPECT_EQ(game->GetBoard()->GetLevelIndex(), 2);
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(GameScreenTest, OpeningStockAndClockValues)
{
    screenHost.description = MakeLevel();
    SetSetting(*screenHost.description, "food", "0");
    SetSetting(*screenHost.description, "wood", "7");
    SetSetting(*screenHost.description, "water", "1200");
    SetSetting(*screenHost.description, "leveltime_ms", "480000");
    SetSetting(*screenHost.description, "bonustime_ms", "20000");
    SetSetting(*screenHost.description, "bootstime_ms", "9000");
    game->StartLevel(1);
    // Food stays 0: no event. Water is not capped here.
    EXPECT_EQ(QueuedStockEvents(), (std::vector<int32_t>{11, 13}));
    EXPECT_EQ(Resources::Instance().water, 1200);
    EXPECT_EQ(levelClock->total, 480000);
    EXPECT_EQ(levelClock->bonusMs, 20000); // "bonustime_ms" wins
}

TEST_F(GameScreenTest, StoppingFreesTheLevelsGroupsAndReloadsTheProfile)
{
    // EP02 has a group of its own, freed after the level's; EP01 frees the level's group alone,
    // and without unload nothing is freed.
    struct Case {
        const char* episode;
        bool unload;
        std::vector<std::wstring> deleted;
    } cases[] = {{"EP01", true, {L"LEVELS_A"}},
                 {"EP02", true, {L"LEVELS_A", L"EP02"}},
                 {"EP02", false, {}}};
    for (const Case& c : cases) {
        screenHost.description = MakeLevel(c.episode);
        screenHost.description->resSection = "LEVELS_A";
        screenHost.deleted.clear();
        // The host lives through all the cases, so reloads is compared with its count at the start
        // of the case, while deleted is emptied.
        const int reloads = screenHost.reloads;
        game->StartLevel(3);
        Resources::Instance().score = 50;
        game->StopLevel(c.unload);
        EXPECT_EQ(screenHost.deleted, c.deleted) << c.episode << c.unload;
        EXPECT_EQ(screenHost.reloads, reloads + 1);
        EXPECT_EQ(Resources::Instance().score, 0);
        EXPECT_FALSE(game->GetBoard()->visible);
        // The episode's section name is emptied when the groups were unloaded and kept when they
        // were not.
        EXPECT_EQ(screenHost.description->episodeSection.empty(), c.unload);
    }
}

// The level screen outlives its level: leaving for the valleys and then for
// the map stops it twice. The second stop must not ask for the group of an
// empty name, which the resource manager reads as every group.
TEST_F(GameScreenTest, StoppingAgainFreesNothingMore)
{
    screenHost.description = MakeLevel("EP02");
    screenHost.description->resSection = "LEVELS_A";
    game->StartLevel(3);
    game->StopLevel(true);
    screenHost.deleted.clear();
    game->StopLevel(true);
    EXPECT_TRUE(screenHost.deleted.empty()) << screenHost.deleted.size();
}

TEST_F(GameScreenTest, PausingNeedsABoardAndMissingLevelsRaise)
{
    // No StartLevel has run, so there is no board to pause. The start then raises for want of a
    // description, and must leave the game able to start once one is set.
    EXPECT_TRUE(RaisesNullPointer([&] { game->SetPaused(true); }));
    EXPECT_TRUE(RaisesNullPointer([&] { game->StartLevel(1); }));
    screenHost.description = MakeLevel();
    game->StartLevel(1);
    game->SetPaused(true);
    EXPECT_TRUE(game->GetBoard()->IsPaused());
    game->SetPaused(false);
    // Unlike SetPaused, this pauses the screen but leaves the board unpaused, and the board's host
    // is asked for the menu.
    game->PauseToGameMenu();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(game->GetBoard()->IsPaused());
    EXPECT_EQ(screenHost.boardHost.calls.back(), "menu");
}

} // namespace
} // namespace k3test
