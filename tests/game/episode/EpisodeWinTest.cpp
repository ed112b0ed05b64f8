// Every level of the episode as it ships, played to a win by a plain
// scripted player: it clicks the board where the items are, the way a
// player's clicks reach it, and lets the game clock run. A level that needs
// more time than it gives, an item a worker cannot reach or a task nothing
// completes shows here as a level that is not won in time.

#include "engine/window/KWindow.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/LevelItem.h"
#include "game/logic/LogicMakers.h"
#include "game/logic/managers/LevelManager.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"
#include "tests/framework/MediaTestSupport.h"
#include "tests/game/board/board/BoardFakes.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/RenderWindow.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"
#include "ui/xml/XmlAttribute.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace k3test {
namespace {

// A level and what its player goes for, most wanted first: template names
// or item tags, a "!" after a building's name taking it only while it is
// broken (a repair, not an upgrade the tasks do not ask for). Whatever needs
// resources comes before what gives them, so the workers gather only while
// nothing affordable waits.
struct LevelPlan {
    const char* file;
    int index;
    std::vector<std::string> wanted;
};

// The level's own scene, but a task's comet lands at once, as the effects
// layer's does at the end of its flight.
class QuietScene : public LevelScene {
public:
    explicit QuietScene(PictureSounds& sounds) : LevelScene(1, sounds) {}
    void LaunchTaskComet(const std::string& tag, float, float, float, float) override
    {
        EventsManager::Instance()->PostCompleteEvent(GameEventId::kTaskCometArrived, nullptr, tag, 0);
    }
};

constexpr int kWidth = 1024;
constexpr int kHeight = 714;
constexpr uint32_t kStepMs = 20;
// How often the player looks at the board and clicks.
constexpr uint32_t kLookEveryMs = 200;

class EpisodeWinTest : public ::testing::TestWithParam<LevelPlan> {
protected:
    struct Host : Vela::GraphicsHost {
        int GetWidth() override { return kWidth; }
        int GetHeight() override { return kHeight; }
        KWindow* GetEngineWindow() override { return window; }
        KWindow* window = nullptr;
    };

    void SetUp() override
    {
        mainThread();
        ASSERT_TRUE(window.open(kRendererDirect3D9, kWidth, kHeight));
        Vela::InstallEngineMediaFactories();
        graphicsHost.window = window.get();
        Vela::SetGraphicsHost(&graphicsHost);
        Vela::Graphics::ForgetDeviceState();
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        new EventsManager();
        new Resources();
        RegisterItemMakers();
        RegisterLogicManagers();
        // Birds, fish, help, tutorials and breaks do not touch the tasks.
        for (size_t slot = 0; slot < kManagerSlotCount; slot++)
            if (!ManagerMakerTable::Has(static_cast<ManagerSlot>(slot)))
                ManagerMakerTable::Register(static_cast<ManagerSlot>(slot),
                                            [] { return counted::ptr<BaseManager>(new BaseManager()); });
        SetItemWorld(&world);
    }
    void TearDown() override
    {
        board.reset();
        SetItemWorld(nullptr);
        ItemMakerTable::Clear();
        ManagerMakerTable::Clear();
        Resources::ReleaseInstance();
        testing::DropEventsManager();
        Vela::Graphics::EndRenderTarget();
        Vela::SetGraphicsHost(nullptr);
    }

    void Load(const LevelPlan& plan)
    {
        counted::ptr<LevelDescription> level(new LevelDescription());
        ASSERT_TRUE(level->LoadLevelFile(plan.file));
        // The shared groups the game loads at start, then the level's own.
        for (const std::string& group : { std::string("LEVELS_SHARED"), std::string("EP01"),
                                          std::string("INGAME_INTERFACE"), std::string("TUTORIAL"),
                                          level->resSection, level->episodeSection })
            ASSERT_TRUE(media.resources->LoadResources(Vela::ConvertToWString(group))) << group;
        ASSERT_TRUE(level->settings.count("leveltime_ms"));
        levelTimeMs = level->settings.at("leveltime_ms")->AsInt();
        board = std::make_unique<LevelBoard>([this] { return now; }, &boardHost);
        board->AdoptScene(std::make_unique<QuietScene>(silence));
        board->Resize(0, 0, kWidth, kHeight);
        board->InitLevel(plan.index, level);
        ApplyLevelSettings(*level);
        EventsManager::Instance()->PostEvent(GameEventId::kLevelStarted, nullptr, 0);
        Tick(10);
        EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
        Tick(10);
    }

    // What the game screen sets from the level file once the board stands:
    // the starting stock and the clock.
    void ApplyLevelSettings(const LevelDescription& level)
    {
        auto number = [&level](const char* key) {
            auto it = level.settings.find(key);
            return it == level.settings.end() ? 0 : it->second->AsInt();
        };
        Resources::Instance().Add(number("food"), number("wood"), number("stones"), number("gold"), number("water"));
        Clock().SetHourLength(number("hourtime_ms"));
        Clock().SetLevelTime(number("leveltime_ms"));
        Clock().SetDefaultBonusTime(number("bonustime_ms"));
    }

    void Tick(uint32_t ms)
    {
        now += ms;
        board->Update();
    }
    UnitsManager& Units() { return dynamic_cast<UnitsManager&>(*board->GetUnitsManager()); }
    LevelManager& Clock() { return dynamic_cast<LevelManager&>(*board->GetLevelManager()); }

    static bool Wanted(const LevelItem& item, std::string name)
    {
        const bool repairOnly = !name.empty() && name.back() == '!';
        if (repairOnly) {
            name.pop_back();
            if (!item.IsBrokenAtStart() && item.GetBuildingStatus() != UserUnit::kBuildingBroken)
                return false;
        }
        const std::string made = item.GetTemplateName();
        return made == name || made == name + "_broken" || (!item.GetTag().empty() && item.GetTag() == name);
    }

    // Clicks the middle of every wanted item the board would take a click
    // on, in the plan's order, while a worker is free.
    void Look(const std::vector<std::string>& wanted)
    {
        DriveOffAnimals();
        for (const std::string& name : wanted)
            for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board->GetItems())) {
                if (Units().GetFreeUnitsCount() == 0)
                    return;
                auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
                if (!levelItem || !Wanted(*levelItem, name) || !levelItem->IsVisible() ||
                    !board->CanInteractWith(levelItem))
                    continue;
                board->MouseDown(levelItem->centerX, levelItem->centerY, 0, 1);
                board->MouseUp(levelItem->centerX, levelItem->centerY, 0, 1);
                clicks++;
            }
    }

    // An animal on the board stops every other click until it is driven
    // off, so a player clicks it first.
    void DriveOffAnimals()
    {
        for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board->GetItems())) {
            auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
            if (levelItem && levelItem->GetKindTag() == "ANIMAL" && levelItem->IsVisible() &&
                board->CanInteractWith(levelItem)) {
                board->MouseDown(levelItem->centerX, levelItem->centerY, 0, 1);
                board->MouseUp(levelItem->centerX, levelItem->centerY, 0, 1);
                clicks++;
            }
        }
    }

    size_t CountKind(const std::string& kindTag)
    {
        size_t count = 0;
        for (const LevelBoard::ItemPtr& item : LevelBoard::ItemList(board->GetItems())) {
            auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
            count += levelItem && levelItem->GetKindTag() == kindTag ? 1 : 0;
        }
        return count;
    }

    // What is left of the tasks, for the message of a level not won.
    std::string OpenTasks()
    {
        std::ostringstream out;
        for (const auto& task : Clock().GetTasks())
            if (!task->done)
                out << " " << task->tag << " (" << task->remaining << " of " << task->target << ")";
        return out.str();
    }

    AtSourceRoot root;
    RenderWindow window;
    TestHost media;
    Host graphicsHost;
    RecordingHost boardHost;
    struct : PictureSounds {
        void Play(const std::string&) override {}
    } silence;
    LevelBoardWorld world;
    std::unique_ptr<LevelBoard> board;
    uint32_t now = 1000;
    int levelTimeMs = 0;
    int clicks = 0;
};

TEST_P(EpisodeWinTest, TheScriptedPlayerWinsTheLevelBeforeItsTimeRunsOut)
{
    const LevelPlan& plan = GetParam();
    Load(plan);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(levelTimeMs, 0);
    // The first level's clock stands still: its own length is the bar.
    const uint32_t limit = uint32_t(plan.index == 1 ? levelTimeMs : Clock().GetTotalTime());
    const size_t vikings = CountKind("VIKING_UNIT");
    uint32_t played = 0;
    while (!board->IsWon() && played < limit && !Clock().IsTimeOver()) {
        if (played % kLookEveryMs == 0)
            Look(plan.wanted);
        Tick(kStepMs);
        played += kStepMs;
    }
    EXPECT_TRUE(Clock().AreTasksComplete()) << plan.file << " open:" << OpenTasks();
    EXPECT_TRUE(board->IsWon()) << plan.file << " after " << played << " ms of " << limit << ", " << clicks
                                << " clicks";
    EXPECT_FALSE(Clock().IsTimeOver()) << plan.file;
    // A viking vanishes only at the end of its walk: one still here found
    // no way to a building.
    EXPECT_EQ(CountKind("VIKING_UNIT"), 0u) << plan.file << " had " << vikings;
    RecordProperty("played_ms", int(played));
    std::printf("%s won after %u ms of %u (%d clicks, %zu vikings)\n", plan.file, played, limit, clicks, vikings);
}

const LevelPlan kEpisode[] = {
    { "level01", 1, { "house_1!", "rocks", "tree", "berries", "stones" } },
    { "level02", 2, { "farm!", "house_1!", "rocks", "pile_food", "berries", "tree" } },
    { "level03", 3, { "house_1", "stones", "rocks", "pile_stones", "pile_wood", "bush", "berries", "tree" } },
    { "level04", 4, { "house_1!", "gold_nugget", "cave", "stones", "berries", "tree" } },
};

void PrintTo(const LevelPlan& plan, std::ostream* out) { *out << plan.file; }

INSTANTIATE_TEST_SUITE_P(Shipped, EpisodeWinTest, ::testing::ValuesIn(kEpisode),
                         [](const ::testing::TestParamInfo<LevelPlan>& info) { return std::string(info.param.file); });

} // namespace
} // namespace k3test
