/*
 * Checks the buildings, bonus and resources managers on a real board filled with real buildings
 * and generators. The fixture registers a maker for each of them and opens an empty level
 * description; a test adds templates and items to it, calls Init and then questions the managers
 * or the board factors that rest on them. Changes after Init reach the managers as events, so a
 * test posts and delivers them before it looks.
 */
#include "game/items/ResGenerator.h"
#include "game/items/buildings/Building.h"
#include "game/items/buildings/IHomeUnit.h"
#include "game/logic/managers/BonusManager.h"
#include "game/logic/managers/BuildingsManager.h"
#include "game/logic/managers/ResourcesManager.h"
#include "tests/game/logic/managers/LogicRig.h"

namespace k3test {
namespace {

// The least a building accepts as an occupant. It keeps no home and is never busy, so it only
// makes a building count as occupied.
struct Resident : IHomeUnit {
    void SetHome(Building*) override {}
    bool IsBusy() const override { return false; }
};

// The three small managers on a real board with real buildings and
// generators; the level manager and the other managers are the board
// tests' fakes unless a test says otherwise.
class SmallManagersTest : public LogicBoardTest {
protected:
    SmallManagersTest()
    {
        // The item makers and the item world must be in place before a test's Init creates the
        // buildings and generators.
        RegisterItemMakers();
        SetItemWorld(&world);
        // The board owns what the makers return through the counted pointer. The raw members let
        // the tests reach the managers and are null until the makers have run.
        ManagerMakerTable::Register(ManagerSlot::Buildings, [this] {
            buildingsManager = new BuildingsManager(&globals);
            return counted::ptr<BaseManager>(buildingsManager);
        });
        ManagerMakerTable::Register(ManagerSlot::Bonus, [this] {
            bonus = new BonusManager();
            return counted::ptr<BaseManager>(bonus);
        });
        ManagerMakerTable::Register(ManagerSlot::Resources, [this] {
            resources = new ResourcesManager();
            return counted::ptr<BaseManager>(resources);
        });
        description = MakeLevel();
    }
    // The item world is a global pointer to this fixture's member, so it is taken back before that
    // member is destroyed.
    ~SmallManagersTest() override { SetItemWorld(nullptr); }

    // Inside the fixture this name hides the class of the same name, which is why the class is
    // written ::Building here.
    void Building(const std::string& name, const std::string& subtype, std::map<std::string, std::string> values)
    {
        AddTemplate(*description, name, "building", subtype, {{0, 0}}, std::move(values));
    }
    void Place(const std::string& name, int column, const std::string& tag)
    {
        AddItem(*description, name, column, 5, tag);
    }
    ::Building& Find(const std::string& tag) { return dynamic_cast<::Building&>(*board->FindItemByTag(tag)); }
    // Casting to a reference throws std::bad_cast when the tagged item is of another type, so a
    // wrong tag cannot pass as a generator.
    ResGenerator& Generator(const std::string& tag)
    {
        return dynamic_cast<ResGenerator&>(*board->FindItemByTag(tag));
    }
    // Bonus generators: tag, index, bonus count, what they give.
    void BonusGenerator(const std::string& tag, int index, int count, const std::string& gives = "boots1")
    {
        // The product is a template of its own, as generators require.
        if (!description->templates.count(gives))
            AddTemplate(*description, gives, "bonus", gives.substr(0, gives.size() - 1), {{0, 0}});
        AddTemplate(*description, "gen_" + tag, "res_generator", "bonusgen", {{0, 0}},
                    {{"index", std::to_string(index)}, {"bonus_count", std::to_string(count)}, {"resources", gives},
                     {"probabilities", "1"}});
        // The column grows by 2 with each item already in the level, 10, 12, 14 and so on, so the
        // generators do not share a cell.
        AddItem(*description, "gen_" + tag, 10 + static_cast<int>(description->items.size()) * 2, 20, tag);
    }
    // Which generators hold the turn, by tag.
    std::vector<std::string> Turns()
    {
        std::vector<std::string> out;
        for (const auto& generator : bonus->GetGenerators())
            if (generator->turnFlag)
                out.push_back(generator->GetTag());
        return out;
    }
    // Reports a bonus as generated without running the generator. The event is delivered at once,
    // so the turn has already moved on when this returns.
    void Produced(const std::string& tag)
    {
        EventsManager::Instance()->PostEvent(GameEventId::kBonusGenerated, board->FindItemByTag(tag), 0);
        Deliver();
    }

    LevelBoardWorld world;
    counted::ptr<LevelDescription> description;
    BuildingsManager* buildingsManager = nullptr;
    BonusManager* bonus = nullptr;
    ResourcesManager* resources = nullptr;
};

TEST_F(SmallManagersTest, WorkshopAndBlacksmithBoostByLevelInNormalStatusOnly)
{
    Building("shop2", "workshop", {{"status", "normal"}, {"level", "2"}});
    Building("shop_broken", "workshop", {{"status", "broken"}, {"level", "3"}});
    Building("smith3", "blacksmith", {{"status", "normal"}, {"level", "3"}});
    Place("shop_broken", 10, "a");
    Place("shop2", 20, "b"); // the last workshop in board order counts
    Place("smith3", 30, "c");
    Init(description);
    // Both results fit a quarter per level: workshop level 2 gives 0.5, blacksmith level 3 gives
    // 0.75 on top of the base factor 1. The broken shop adds nothing, although its level is
    // higher.
    EXPECT_FLOAT_EQ(buildingsManager->GetWorkshopBoost(), 0.5f);
    EXPECT_FLOAT_EQ(board->GetActionSpeedFactor(), 1.75f);
    // A broken building stays in the manager's list; its status matters only for the boost.
    EXPECT_EQ(buildingsManager->GetBuildings().size(), 3u);
}

TEST_F(SmallManagersTest, NoOrABrokenWorkshopGivesNoBoost)
{
    Building("shop", "workshop", {{"status", "broken"}, {"level", "2"}});
    Place("shop", 20, "shop");
    Init(description);
    EXPECT_EQ(buildingsManager->GetWorkshopBoost(), 0.0f);
    // The workshop boost goes into the move speed, and a boost of 0 leaves the plain factor 1.
    EXPECT_EQ(board->GetMoveSpeedFactor(), 1.0f);
    EXPECT_EQ(buildingsManager->GetBlacksmithBoost(), 0.0f);
}

TEST_F(SmallManagersTest, ActiveStorehousesInNormalStatusCarryMore)
{
    Building("store", "storehouse", {{"status", "normal"}, {"add_value", "2"}});
    Building("store_site", "storehouse", {{"status", "place"}, {"add_value", "5"}});
    Place("store", 10, "one");
    Place("store", 20, "two");
    Place("store_site", 30, "site");
    Init(description);
    // The two normal stores give 2 + 2 = 4; the site's 5 stays out because its status is "place".
    EXPECT_EQ(buildingsManager->GetStoreAddValue(), 4);
    // The sum follows the active flag without another Init, and the board's carry bonus agrees
    // with it.
    Find("two").SetActive(false);
    EXPECT_EQ(buildingsManager->GetStoreAddValue(), 2);
    EXPECT_EQ(board->GetCarryBonus(), 2);
}

TEST_F(SmallManagersTest, StorehousesForTheWorkers)
{
    Building("store", "storehouse", {{"status", "normal"}});
    Building("store_site", "storehouse", {{"status", "place"}});
    Place("store", 10, "open");
    Place("store", 20, "far");
    Place("store_site", 30, "site");
    Init(description);
    Find("open").SetAccessible(true);
    Find("far").SetAccessible(false);
    Resident resident;
    // Puts somebody into the unfinished storehouse, which is what the occupied-only search looks
    // for.
    Find("site").AddUnit(&resident);
    // Collects the tags in the order the manager returns the stores, so the checks below cover the
    // choice and the order.
    auto tags = [this](bool occupiedOnly) {
        std::vector<counted::ptr<::Building>> found;
        buildingsManager->GetStorehouses(found, occupiedOnly);
        std::vector<std::string> out;
        for (const auto& store : found)
            out.push_back(store->GetTag());
        return out;
    };
    EXPECT_EQ(tags(true), std::vector<std::string>{"site"});
    // Without the restriction the accessible store joins the occupied site, while "far" drops out
    // because it is neither accessible nor occupied.
    EXPECT_EQ(tags(false), (std::vector<std::string>{"open", "site"}));
}

TEST_F(SmallManagersTest, StockChangesReplanTheBuildings)
{
    Building("hut", "house", {{"status", "normal"}, {"next_level", "hut2"}, {"need_food", "5"}});
    Building("hut2", "house", {{"status", "normal"}, {"level", "2"}});
    Place("hut", 10, "hut");
    Init(description);
    ::Building& hut = Find("hut");
    // Forces the plan to unavailable, so the available state checked below must come from
    // replanning on the stock event and not from Init.
    hut.planState = ::Building::kPlanUnavailable;
    stock->AddFood(5);
    // AddFood only queues its event; the buildings are replanned when it is delivered.
    Deliver();
    EXPECT_EQ(hut.planState, ::Building::kPlanAvailable);
}

TEST_F(SmallManagersTest, BonusGeneratorsTakeTurnsByIndex)
{
    // Added out of order on purpose: the manager must sort by index, not by place in the level.
    BonusGenerator("second", 2, 1);
    BonusGenerator("first", 1, 2);
    BonusGenerator("spent", 3, 0); // no bonus left: not counted
    Init(description);
    ASSERT_EQ(bonus->GetGenerators().size(), 2u);
    EXPECT_EQ(bonus->GetGenerators()[0]->GetTag(), "first");
    EXPECT_TRUE(Turns().empty()) << "turns start when the level runs";
    StartRunning();
    EXPECT_EQ(Turns(), std::vector<std::string>{"first"});

    // It has index 2 and the turn belongs to index 1, so neither the turn nor its bonus count of 1
    // changes.
    Produced("second"); // not at the front: its flag only
    EXPECT_EQ(Turns(), std::vector<std::string>{"first"});
    EXPECT_EQ(Generator("second").bonusCount, 1);

    // "first" goes from 2 bonuses to 1 and moves behind "second". The turn itself is handed on
    // only by the expiry event.
    Produced("first");
    EXPECT_TRUE(Turns().empty()) << "the next waits for the running bonus to end";
    EXPECT_EQ(Generator("first").bonusCount, 1);
    Post(GameEventId::kBonusExpired);
    Deliver();
    EXPECT_EQ(Turns(), std::vector<std::string>{"second"});

    Produced("second"); // its last bonus: it drops out
    Post(GameEventId::kBonusExpired);
    Deliver();
    EXPECT_EQ(Turns(), std::vector<std::string>{"first"});
    // The last bonus of "first" empties the queue, so the expiry that follows finds nobody to give
    // the turn to.
    Produced("first");
    EXPECT_TRUE(bonus->GetTurnQueue().empty());
    Post(GameEventId::kBonusExpired);
    Deliver();
    EXPECT_TRUE(Turns().empty());
}

TEST_F(SmallManagersTest, RelaxedModeOffersNoClockBonus)
{
    logicHost.timed = false;
    // The product's subtype is its name without the last character, so "clock1" gives a bonus of
    // subtype "clock", the kind left out when the game is not timed.
    BonusGenerator("clock", 1, 2, "clock1");
    BonusGenerator("boots", 2, 2);
    Init(description);
    ASSERT_EQ(bonus->GetGenerators().size(), 1u);
    EXPECT_EQ(bonus->GetGenerators()[0]->GetTag(), "boots");
}

using SmallManagersDeathTest = SmallManagersTest;

TEST_F(SmallManagersDeathTest, ABonusGeneratorWithoutIndexIsFatal)
{
    logicHost.timed = false; // even one that is not offered
    // Index 0 stands for a field that was not set. The check comes before the clock generators are
    // left out, so this one still ends the program.
    BonusGenerator("clock", 0, 2, "clock1");
    // Init runs in a child process here, so the test's own process goes on after the fatal error.
    EXPECT_DEATH(Init(description), "One or more BonusGenerators has uninitialized field 'index'");
}

TEST_F(SmallManagersTest, ResourceGeneratorsButBonusOnes)
{
    AddTemplate(*description, "bush", "res_generator", "bush", {{0, 0}});
    AddTemplate(*description, "pile", "res_generator", "stones", {{0, 0}});
    AddItem(*description, "bush", 10, 10, "bush");
    AddItem(*description, "pile", 20, 10, "pile");
    // Also a "res_generator", but of subtype "bonusgen", which the resources manager must leave to
    // the bonus manager.
    BonusGenerator("boots", 1, 1);
    Init(description);
    std::vector<std::string> tags;
    for (const auto& generator : resources->GetGenerators())
        tags.push_back(generator->GetTag());
    EXPECT_EQ(tags, (std::vector<std::string>{"bush", "pile"}));
}

} // namespace
} // namespace k3test
