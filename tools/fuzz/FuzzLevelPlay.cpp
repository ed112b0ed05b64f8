#include "FuzzLevelPlay.h"

#include "FuzzContent.h"

#include "framework/resources/ResourceManagerException.h"
#include "game/board/board/BoardHost.h"
#include "game/board/board/Game.h"
#include "game/board/board/GameScreenHost.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/LevelItem.h"
#include "game/logic/LogicMakers.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <memory>
#include <vector>

namespace k3fuzz {
namespace {

// The game screen's host: the level under test and a board on the fuzz
// target's clock.
class FuzzScreenHost : public GameScreenHost {
public:
    counted::ptr<LevelDescription> GetLevelDescription() override { return level; }
    LevelBoard* CreateBoard() override
    {
        auto* board = new LevelBoard([this] { return now; }, &boardHost);
        InstallLevelScene(*board);
        return board;
    }

    counted::ptr<LevelDescription> level;
    BoardHost boardHost;
    uint32_t now = 1000;
};

// The game screen of the process, as the game keeps one from level to level:
// the board, its pictures and render targets are made once, and each level
// is started and stopped on it. A level refused half-way through its start
// leaves the screen as the game never would (the game ends there), so the
// screen is made again after one.
struct ScreenWorld {
    ScreenWorld() { new EventsManager(); }
    Game& Screen()
    {
        if (!game)
            game = std::make_unique<Game>(&host);
        return *game;
    }

    FuzzScreenHost host;
    std::unique_ptr<Game> game;
};

// Never destroyed: the process may end with a level in play.
ScreenWorld& World()
{
    static ScreenWorld* world = new ScreenWorld();
    return *world;
}

// Reads the level as the game does; null when the game would refuse it.
counted::ptr<LevelDescription> ReadLevel(int index, const std::string& name)
{
    counted::ptr<LevelDescription> level(new LevelDescription());
    std::vector<std::string> errors;
    level->CollectContentErrors(&errors);
    const bool loaded = level->LoadLevel(index, name);
    level->CollectContentErrors(nullptr);
    if (!loaded || !errors.empty())
        return counted::ptr<LevelDescription>();
    for (const std::string& group : { level->resSection, level->episodeSection })
        if (!group.empty() && !LoadGroup(group))
            return counted::ptr<LevelDescription>();
    return level;
}

// The game's window.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The workers are out of the castle and the first clicks are taken a few
// looks into the level.
constexpr int kClickStep = 3;

void Play(Game& game, FuzzScreenHost& host, int index, const PlayPlan& plan)
{
    game.StartLevel(index);
    LevelBoard& board = *game.GetBoard();
    EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
    for (int step = 0; step < plan.steps; step++) {
        if (plan.onStep)
            plan.onStep(board, step);
        host.now += plan.stepMs;
        board.Update();
        if (step == kClickStep)
            (plan.click ? plan.click : ClickEveryItem)(board);
    }
    game.StopLevel(false);
}

} // namespace

void ClickItems(LevelBoard& board, const std::function<bool(const LevelItem&)>& wanted)
{
    for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board.GetItems())) {
        auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
        if (!levelItem || !levelItem->IsVisible() || !wanted(*levelItem))
            continue;
        board.MouseDown(levelItem->centerX, levelItem->centerY, 0, 1);
        board.MouseUp(levelItem->centerX, levelItem->centerY, 0, 1);
    }
}

void ClickEveryItem(LevelBoard& board)
{
    ClickItems(board, [](const LevelItem&) { return true; });
}

void StartLevelWorld()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    for (const char* group : { "LEVELS_SHARED", "EP01", "INGAME_INTERFACE", "TUTORIAL" })
        LoadGroup(group);
    RegisterItemMakers();
    RegisterLogicManagers();
    static LevelBoardWorld world;
    SetItemWorld(&world);
}

void StartLevelTarget(const std::string& ownFile)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartContentRoot({ ownFile });
    StartRendering(kScreenWidth, kScreenHeight);
    StartLevelWorld();
}

bool PlayLevel(int index, const std::string& name, const PlayPlan& plan)
{
    ScreenWorld& world = World();
    counted::ptr<LevelDescription> level = ReadLevel(index, name);
    if (!level.IsValid())
        return false;
    world.host.level = level;
    try {
        Play(world.Screen(), world.host, index, plan);
    } catch (...) {
        world.game.reset();
        world.host.level = counted::ptr<LevelDescription>();
        throw;
    }
    world.host.level = counted::ptr<LevelDescription>();
    return true;
}

void PlayLevelUnlessRefused(int index, const std::string& name, const PlayPlan& plan)
{
    try {
        PlayLevel(index, name, plan);
    } catch (const ContentRefused&) {
        // The game's fatal-error box: refused as the game refuses it.
    } catch (const Vela::ResourceManagerException&) {
        // A resource the content names but the manifest lacks; the game's
        // answer to it is being mended apart from this target.
    }
}

bool PlayLevel(int index, const std::string& name, int steps, uint32_t stepMs,
               const std::function<void(LevelBoard&, int)>& onStep)
{
    PlayPlan plan;
    plan.steps = steps;
    plan.stepMs = stepMs;
    plan.onStep = onStep;
    return PlayLevel(index, name, plan);
}

} // namespace k3fuzz
