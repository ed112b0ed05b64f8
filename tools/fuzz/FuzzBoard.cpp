// libFuzzer targets for the level files, built twice:
// - k3_fuzz_level: the input is a level file, optionally followed by a NUL
//   and a template file (the shipped one otherwise);
// - k3_fuzz_tutorial (K3_FUZZ_TUTORIAL): the input is the tutorial file,
//   played on one of the shipped levels.
// A level that loads without a content error is then played as the game
// plays it: the game screen starts it on a real board with the real items
// and managers, every item is clicked once and the level clock runs for a
// while. Content the game refuses with its error box ends the input.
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

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kStepMs = 20;
constexpr int kSteps = 60;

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

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
#ifdef K3_FUZZ_TUTORIAL
    k3fuzz::StartContentRoot({ "res/xml/tutorial.xml" });
#else
    k3fuzz::StartContentRoot({ "res/xml/levels/templates.xml" });
#endif
    k3fuzz::StartRendering(kWidth, kHeight);
    for (const char* group : { "LEVELS_SHARED", "EP01", "INGAME_INTERFACE", "TUTORIAL" })
        k3fuzz::LoadGroup(group);
    RegisterItemMakers();
    RegisterLogicManagers();
    static LevelBoardWorld world;
    SetItemWorld(&world);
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
        if (!group.empty() && !k3fuzz::LoadGroup(group))
            return counted::ptr<LevelDescription>();
    return level;
}

void Play(FuzzScreenHost& host, int index)
{
    Game game(&host);
    game.StartLevel(index);
    LevelBoard& board = *game.GetBoard();
    EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
    for (int step = 0; step < kSteps; step++) {
        host.now += kStepMs;
        board.Update();
        if (step != 10)
            continue;
        for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board.GetItems())) {
            auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
            if (!levelItem || !levelItem->IsVisible())
                continue;
            board.MouseDown(levelItem->centerX, levelItem->centerY, 0, 1);
            board.MouseUp(levelItem->centerX, levelItem->centerY, 0, 1);
        }
    }
    game.StopLevel(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
#ifdef K3_FUZZ_TUTORIAL
    k3fuzz::PutFile("res/xml/tutorial.xml", data, size);
    // The shipped levels with tutorial steps, one chosen by the input.
    const int index = 1 + static_cast<int>(size % 4);
    const std::string name = "0" + std::to_string(index);
#else
    std::string templates;
    const std::string levelText = k3fuzz::SplitInput(data, size, &templates);
    static const std::string shipped = k3fuzz::ShippedFile("res/xml/levels/templates.xml");
    if (templates.empty())
        templates = shipped;
    k3fuzz::PutFile("res/xml/levels/levelfz.xml", levelText);
    k3fuzz::PutFile("res/xml/levels/templates.xml", templates);
    const int index = 1;
    const std::string name = "fz";
#endif
    new EventsManager();
    new Resources();
    try {
        FuzzScreenHost host;
        host.level = ReadLevel(index, name);
        if (host.level.IsValid())
            Play(host, index);
    } catch (const k3fuzz::ContentRefused&) {
        // The game's fatal-error box: refused as the game refuses it.
    } catch (const Vela::ResourceManagerException&) {
        // A resource the content names but the manifest lacks; the game's
        // answer to it is being mended apart from this target.
    }
    Resources::ReleaseInstance();
    testing::DropEventsManager();
    return 0;
}
