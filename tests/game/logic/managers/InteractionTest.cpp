/*
 * Drives mouse presses and moves through a real board into the interaction manager and checks what
 * comes out: posted click events, crosses and tooltips in the logic scene, and calls to the
 * workers or the animal. A subclass records those calls instead of carrying them out. SetUp
 * registers that subclass before Init builds the board, then gives eight of the items hit boxes
 * and texts by hand. Click events are posted first and become visible after Deliver, while scene
 * calls and hand-overs can be read straight after the press.
 */
#include "framework/util/Vec2.h"
#include "game/items/LevelItem.h"
#include "game/items/Rope.h"
#include "game/logic/managers/InteractionManager.h"
#include "tests/game/logic/managers/LogicRig.h"

#include <cstring>
#include <functional>
#include <pugixml.hpp>

namespace k3test {
namespace {

// The interaction manager with its two hand-overs recorded.
class RecordingInteraction : public InteractionManager {
public:
    // Entries read "units <tag>" or "kick <tag>", in the order of the calls. The list grows
    // through a test, so loops clear it before the next press.
    std::vector<std::string> handed;

protected:
    // Neither override calls the base class, so a press is recorded without starting a worker or
    // moving the animal.
    void PassClickToUnits(const ItemPtr& item) override { handed.push_back("units " + item->GetTag()); }
    void KickAnimal(const ItemPtr& item) override { handed.push_back("kick " + item->GetTag()); }
};

// A template as the content gives it, its hit box read from its tiles.
void AddTemplateAsRead(LevelDescription& level, const std::string& xml)
{
    // A failed ASSERT returns from this helper only. The caller goes on, and the template is then
    // absent from the level.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    counted::ptr<ItemTemplate> record(new ItemTemplate());
    ASSERT_TRUE(record->ReadTemplateElement(document.first_child()));
    // The name read from the XML is the key, so it must match the name later given to AddItem. A
    // second template of the same name replaces the first.
    level.templates[record->name] = record;
}

// Writes the half sizes and their squares together, because the item stores both and they must
// agree. A half width of 12 gives a square of 144.
void SetBox(LevelItem& item, int x, int y, int halfWidth, int halfHeight)
{
    item.centerX = x;
    item.centerY = y;
    item.halfWidth = halfWidth;
    item.halfHeight = halfHeight;
    item.halfWidthSquared = halfWidth * halfWidth;
    item.halfHeightSquared = halfHeight * halfHeight;
}

// Real items on a real board with the interaction manager: an oak that
// needs 5 food, a rock, a bonus, a generator, a castle, a teleport, an
// animal and a building site, each with a hit box and a tooltip of its own.
class InteractionTest : public LogicBoardTest {
protected:
    // The order matters: makers and templates come before Init, which creates the items. Boxes,
    // texts and kinds can be set only on items that exist, so they follow it.
    void SetUp() override
    {
        RegisterItemMakers();
        SetItemWorld(&world);
        // The maker keeps a raw pointer for the tests and returns a counted one that owns the
        // manager. Registered after Init, it would come too late and rules would stay null.
        ManagerMakerTable::Register(ManagerSlot::Interaction, [this] {
            rules = new RecordingInteraction();
            return counted::ptr<BaseManager>(rules);
        });
        counted::ptr<LevelDescription> description = MakeLevel();
        // The price of 5 is the limit the tests work around: a stock of 5 accepts the click, 4
        // refuses it.
        AddTemplate(*description, "oak", "tree", "tree", {{0, 0}}, {{"need_food", "5"}});
        AddTemplate(*description, "rock", "obstacle", "stones", {{0, 0}});
        AddTemplate(*description, "gift", "bonus", "boots", {{0, 0}});
        AddTemplate(*description, "spawner", "res_generator", "wood", {{0, 0}});
        AddTemplate(*description, "castle", "building", "castle", {{0, 0}});
        AddTemplate(*description, "gate", "teleport", "teleport", {{0, 0}}, {{"start_cell", "0;1"}, {"locked", "true"}});
        AddTemplate(*description, "fox", "animation", "fox", {{0, 0}});
        AddTemplate(*description, "line", "rope", "", {{0, 0}}, {{"start_cell", "0;-1"}, {"top_cell", "0;-4"}});
        AddItem(*description, "oak", 10, 10, "oak");
        AddItem(*description, "rock", 20, 10, "rock");
        AddItem(*description, "gift", 30, 10, "gift");
        AddItem(*description, "spawner", 40, 10, "spawner");
        AddItem(*description, "castle", 10, 30, "castle");
        AddItem(*description, "gate", 20, 30, "gate");
        AddItem(*description, "fox", 30, 30, "fox");
        AddItem(*description, "line", 50, 10, "line");
        // Two one-cell heaps side by side, their hit boxes as the template
        // reader makes them; the east one lies on top.
        AddTemplateAsRead(*description, R"(<template name="pebbles" type="resource" subtype="stones">)"
                                        R"(<tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>)");
        // The columns 40 and 41 put the centres at x 648 and 664, 16 pixels apart. Boxes reaching
        // 10 pixels each way therefore overlap from 654 to 658, where the order of the items
        // decides.
        AddItem(*description, "pebbles", 40, 30, "west_heap");
        AddItem(*description, "pebbles", 41, 30, "east_heap");
        Init(description);
        units->freeCount = 3;
        // The two heaps are left out of this list on purpose of the size test: they keep the boxes
        // their template gave them.
        for (const char* tag : {"oak", "rock", "gift", "spawner", "castle", "gate", "fox", "line"}) {
            LevelItem& item = Item(tag);
            // The box is centred on the item's cell: column 10 gives 10 * 16 + 8 = 168. With a
            // half size of 12 it runs from 156 to 180, 4 pixels past the cell on either side.
            SetBox(item, item.cell.column * 16 + 8, item.cell.row * 16 + 8, 12, 12);
            // The wide string is built character by character from the tag, which is enough for
            // these plain ASCII tags.
            item.SetCustomText(L"about " + std::wstring(tag, tag + std::strlen(tag)));
            item.SetAccessible(true);
        }
        for (const char* tag : {"west_heap", "east_heap"})
            Item(tag).SetAccessible(true);
        Item("gate").kindTag = "TELEPORT";
        Item("fox").kindTag = "ANIMAL";
        StartRunning();
        // Cleared last, so that a test may compare the whole call list with what its own presses
        // caused.
        logicScene.calls.clear();
    }
    // The item world is a member of the fixture, so the global pointer to it must be dropped
    // before the fixture is destroyed.
    void TearDown() override { SetItemWorld(nullptr); }

    // The tag must be on the board. An item of a class not derived from LevelItem makes the
    // reference cast throw std::bad_cast.
    LevelItem& Item(const std::string& tag) { return dynamic_cast<LevelItem&>(*board->FindItemByTag(tag)); }
    // The middle of the item's hit box.
    void Press(const std::string& tag) { board->MouseDown(Item(tag).centerX, Item(tag).centerY, 0, 1); }
    void Hover(const std::string& tag) { board->MouseMove(Item(tag).centerX, Item(tag).centerY); }
    // Delivers the queue first, since a posted event is not recorded until then, and keeps the two
    // ids that a click can cause in these tests.
    std::vector<int32_t> ClickEvents()
    {
        Deliver();
        return events.Only({72, GameEventId::kFirstClick});
    }

    LevelBoardWorld world;
    // Not owned: the counted pointer made in SetUp keeps the manager alive, so it must not be
    // deleted here.
    RecordingInteraction* rules = nullptr;
    EventRecorder events;
};

// The stock equals the price exactly, which shows that the comparison includes the limit. The tip
// carries the centre and half sizes of the oak's box.
TEST_F(InteractionTest, AnAffordableClickIsAcceptedAndHandedToTheWorkers)
{
    stock->food = 5;
    Press("oak");
    EXPECT_EQ(ClickEvents(), std::vector<int32_t>{72});
    EXPECT_TRUE(logicScene.With("cross").empty());
    EXPECT_EQ(rules->handed, std::vector<std::string>{"units oak"});
    EXPECT_EQ(logicScene.With("tip"), std::vector<std::string>{"tip over 168,168 12x12 bg0"});
    EXPECT_EQ(logicScene.tipTexts.back(), L"about oak");
    EXPECT_TRUE(rules->IsTooltipPinned());
}

TEST_F(InteractionTest, RefusedClicksShowTheCrossAndStillReachTheWorkers)
{
    // Each case spoils one condition and leaves the others met, so a refusal can be traced to that
    // condition.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"short stock", [] {}},
        {"no free worker", [this] { units->freeCount = 0; }},
        {"inactive", [this] { Item("oak").SetActive(false); }},
        {"not reached", [this] { Item("oak").accessible = false; }},
        {"break pending", [this] { Item("oak").breakPending = true; }},
    };
    for (const Case& c : cases) {
        stock->food = 5;
        // The stock is filled at the start of each round, so the short case lowers it here and
        // needs no arrange step. Comparing as std::string compares the text and not the pointers.
        if (std::string(c.what) == "short stock")
            stock->food = 4;
        c.arrange();
        rules->handed.clear();
        logicScene.calls.clear();
        Press("oak");
        EXPECT_TRUE(ClickEvents().empty()) << c.what;
        EXPECT_EQ(logicScene.With("cross"), std::vector<std::string>{"cross 168,168"}) << c.what;
        // The hand-over does not depend on acceptance: a refused oak goes to the workers just as
        // an accepted one does.
        EXPECT_EQ(rules->handed, std::vector<std::string>{"units oak"}) << c.what;
        // Undoes whatever the case arranged, so that the next one again starts from an oak that
        // would be accepted.
        units->freeCount = 3;
        Item("oak").SetActive(true);
        Item("oak").accessible = true;
        Item("oak").breakPending = false;
    }
}

// A one-cell heap is drawn 16 pixels across; its hit box is grown round
// its centre to take a click 10 pixels off it either way, but no further,
// and its neighbour keeps the middle of its own cell.
TEST_F(InteractionTest, ASmallItemTakesClicksTenPixelsFromItsCentre)
{
    const LevelItem& east = Item("east_heap");
    // Fixes the starting point at 664,488, so the offsets below can be read as distances from a
    // known centre.
    ASSERT_EQ(east.centerX, 41 * 16 + 8);
    ASSERT_EQ(east.centerY, 30 * 16 + 8);
    // The corner 10,10 is about 14 pixels away and still hits, so the box is square and not round.
    // At -11 the press is at x 653, past the east box but 5 pixels from the west centre, so the
    // west heap takes it. At +11 there is no neighbour and the ground is hit.
    const struct {
        int dx;
        int dy;
        const char* landsOn; // empty: the ground
    } cases[] = {
        {9, 0, "east_heap"},   {-9, 0, "east_heap"},  {0, 9, "east_heap"},   {0, -9, "east_heap"},
        {10, 10, "east_heap"}, {11, 0, ""},           {0, -11, ""},          {-11, 0, "west_heap"},
        {-16, 0, "west_heap"}, {-11, 5, "west_heap"},
    };
    for (const auto& click : cases) {
        rules->handed.clear();
        logicScene.calls.clear();
        board->MouseDown(east.centerX + click.dx, east.centerY + click.dy, 0, 1);
        const std::vector<std::string> expected =
            *click.landsOn ? std::vector<std::string>{"units " + std::string(click.landsOn)} : std::vector<std::string>{};
        EXPECT_EQ(rules->handed, expected) << click.dx << "," << click.dy;
    }
}

TEST_F(InteractionTest, CanInteractFollowsTheKind)
{
    stock->food = 5;
    EXPECT_TRUE(rules->CanInteract(&Item("rock")));
    EXPECT_TRUE(rules->CanInteract(&Item("gift")));
    EXPECT_FALSE(rules->CanInteract(&Item("spawner"))) << "only a ripe bush can be clicked";
    EXPECT_FALSE(rules->CanInteract(&Item("castle"))) << "a castle in normal status has no pending work";
    // The same rock was accepted a few lines above. Changing nothing but its kind tag turns the
    // answer, so the kind decides and not the template.
    Item("rock").kindTag = "WRECK";
    EXPECT_FALSE(rules->CanInteract(&Item("rock"))) << "kinds outside the list never";
    EXPECT_FALSE(rules->CanInteract(nullptr));
    EXPECT_TRUE(board->CanInteractWith(&Item("gift"))) << "the board's drawing asks the same";
}

TEST_F(InteractionTest, EmptyGroundShowsTheCrossOnly)
{
    board->MouseDown(600, 600, 0, 1);
    // The full call list is compared, so a tooltip beside the cross would fail the test as well.
    EXPECT_EQ(logicScene.calls, std::vector<std::string>{"cross 600,600"});
    EXPECT_TRUE(ClickEvents().empty());
    EXPECT_TRUE(rules->handed.empty());
}

TEST_F(InteractionTest, FogShowsTheEpisodeTipAndNothingElse)
{
    // Twenty cells of 16 pixels make 320, so the oak at 168,168 lies well inside the fog.
    logicScene.fogRows = 20;
    logicScene.fogColumns = 20;
    stock->food = 5;
    Press("oak"); // under the fog
    // The tip stands at the pointer and not over the oak's box, so the fog does not give away that
    // an item is there.
    EXPECT_EQ(logicScene.calls, std::vector<std::string>{"tip at 168,168 bg1"});
    EXPECT_EQ(logicScene.tipTexts.back(), board->GetEpisodeTip().text);
    EXPECT_TRUE(ClickEvents().empty());
    EXPECT_TRUE(rules->handed.empty());
    Press("oak"); // the same pinned tip again: nothing new
    EXPECT_EQ(logicScene.With("tip").size(), 1u);
}

TEST_F(InteractionTest, InsideFogTheHoverTipFollowsOnlyAfterALongMove)
{
    logicScene.fogRows = 44;
    logicScene.fogColumns = 64;
    // The first distance straight down that the board's approximate length
    // puts beyond 200 pixels.
    int far = 150;
    // Steps a pixel at a time because the limit is strict and the length is approximate: far is
    // the first distance over 200, far - 1 the last that is not.
    while (!(Vec2(0.0f, static_cast<float>(-far)).Length() > 200.0f))
        far++;
    board->MouseMove(100, 100);
    // This sideways move sets the pointer away from the tip. The next move is then longer than far
    // when measured from the pointer, yet shows nothing, so the distance counts from where the tip
    // stands.
    board->MouseMove(250, 100);
    board->MouseMove(100, 100 + far - 1);
    EXPECT_EQ(logicScene.With("tip"), std::vector<std::string>{"tip at 100,100 bg1"});
    board->MouseMove(100, 100 + far);
    EXPECT_EQ(logicScene.With("tip").size(), 2u) << far;
}

TEST_F(InteractionTest, OverImagesWinOverItemsOnTop)
{
    // The castle's own box is far below, around 168,488, and it is hidden. It can be picked at
    // 168,168 only through the over image that shares its tag and covers 150 to 190 both ways.
    Item("castle").overTag = "cave_roof";
    Item("castle").SetVisible(false);
    logicScene.overTag = "cave_roof";
    logicScene.overLeft = 150;
    logicScene.overTop = 150;
    logicScene.overRight = 190;
    logicScene.overBottom = 190;
    EXPECT_EQ(RawPtr(rules->PickItem(168, 168)), &Item("castle")) << "the oak lies on top";
    EXPECT_EQ(RawPtr(rules->PickItem(168, 180)), &Item("castle"));
    EXPECT_EQ(RawPtr(rules->PickItem(328, 168)), &Item("rock"));
    EXPECT_FALSE(rules->PickItem(180 + 16 * 20, 168).IsValid()) << "invisible items are not hit";
}

TEST_F(InteractionTest, ARefusedTeleportAnnouncesItsTag)
{
    Item("gate").SetActive(false);
    Press("gate");
    // A refused teleport still posts an event, unlike the refused oak, but it is the first-click
    // id and not the 72 of an accepted click.
    EXPECT_EQ(ClickEvents(), std::vector<int32_t>{GameEventId::kFirstClick});
    EXPECT_EQ(logicScene.With("cross").size(), 1u);
}

TEST_F(InteractionTest, AnActiveAnimalTakesTheClicks)
{
    animals->active = true;
    stock->food = 5;
    Press("oak");
    EXPECT_TRUE(ClickEvents().empty());
    // Crosses add up through this test, so the count of 2 further down means one more, from the
    // resting fox.
    EXPECT_EQ(logicScene.With("cross").size(), 1u);
    EXPECT_TRUE(rules->handed.empty()) << "no worker while the animal runs";
    Press("fox");
    EXPECT_EQ(ClickEvents(), std::vector<int32_t>{72});
    // The animal goes to KickAnimal and not to the workers, both while it is active and when it is
    // at rest.
    EXPECT_EQ(rules->handed, std::vector<std::string>{"kick fox"});
    animals->active = false;
    Press("fox");
    EXPECT_EQ(logicScene.With("cross").size(), 2u) << "a resting animal refuses, and is kicked";
    EXPECT_EQ(rules->handed.size(), 2u);
}

TEST_F(InteractionTest, HoverHighlightsAndKeepsAPinnedTooltip)
{
    stock->food = 5;
    Hover("oak");
    EXPECT_EQ(RawPtr(board->GetSelectedItem()), &Item("oak"));
    EXPECT_FALSE(rules->IsTooltipPinned());
    Press("oak");
    EXPECT_FALSE(rules->IsTooltipPinned()) << "the same text is not shown again";
    // A press pins only when it shows a text that differs from the one on display, so the text has
    // to change first.
    Item("oak").SetCustomText(L"oak, clicked");
    Press("oak");
    EXPECT_TRUE(rules->IsTooltipPinned()) << "a click pins its own text";
    // Changed once more so that a hover which wrongly refreshed the tip would be seen in the
    // recorded text.
    Item("oak").SetCustomText(L"oak, changed");
    Hover("oak");
    EXPECT_EQ(logicScene.tipTexts.back(), L"oak, clicked") << "hovering the pinned item keeps the click tooltip";
    Hover("rock");
    EXPECT_EQ(logicScene.tipTexts.back(), L"about rock");
    board->MouseMove(600, 600);
    EXPECT_EQ(logicScene.calls.back(), "tip hide");
    EXPECT_FALSE(board->GetSelectedItem().IsValid());
    EXPECT_EQ(RawPtr(rules->GetHoveredItem()), &Item("rock")) << "empty ground forgets the text only";
}

TEST_F(InteractionTest, OverARopesFarEndTheTooltipStandsOverThatEnd)
{
    auto& rope = dynamic_cast<Rope&>(Item("line"));
    const Rope::HitBox end = rope.GetHitBox();
    // The qualified call skips the rope's own hit test and asks about its plain box. Were the end
    // inside that box, the test could not tell the two places apart.
    ASSERT_FALSE(rope.BaseElement::HitTest(end.centreX, end.centreY)) << "the end lies apart from the rope's box";
    board->MouseMove(end.centreX, end.centreY);
    EXPECT_EQ(logicScene.With("tip").back(), "tip over " + std::to_string(end.centreX) + ","
                                                 + std::to_string(end.centreY) + " 12x12 bg0");
    EXPECT_EQ(logicScene.tipTexts.back(), L"about line");
    // Leaving for the rock first changes the text on display, so that coming back to the rope
    // shows its tip anew.
    Hover("rock");
    Hover("line");
    EXPECT_EQ(logicScene.With("tip").back(), "tip over 808,168 12x12 bg0") << "over the rope itself, its own box";
}

TEST_F(InteractionTest, AnActiveAnimalWarnsOnEveryOtherTooltip)
{
    animals->active = true;
    Hover("rock");
    // The last part of the record is the background: 1 for the rock while the animal is active, 0
    // for the animal itself.
    EXPECT_EQ(logicScene.With("tip").back(), "tip over 328,168 12x12 bg1");
    Hover("fox");
    EXPECT_EQ(logicScene.With("tip").back(), "tip over 488,488 12x12 bg0");
}

TEST_F(InteractionTest, StockChangesRefreshTheTooltipUnderThePointer)
{
    Hover("oak");
    Item("oak").SetCustomText(L"oak, affordable");
    stock->AddFood(5);
    // The pointer does not move after the text changes. The refresh comes from the stock's event,
    // which takes effect when it is delivered.
    Deliver();
    EXPECT_EQ(logicScene.tipTexts.back(), L"oak, affordable");
}

TEST_F(InteractionTest, ABuildingChangingUnderThePointerGetsAFreshTooltip)
{
    Item("castle").SetCustomText(L"castle, clicked");
    // A press also makes the castle the hovered item, so no separate hover is needed for the
    // events below to concern it.
    Press("castle");
    ASSERT_TRUE(rules->IsTooltipPinned());
    Item("castle").SetCustomText(L"castle, building");
    // Another item's news changes nothing; the hovered building's does.
    EventsManager::Instance()->PostEvent(GameEventId::kBuildingWorkStarted, board->FindItemByTag("rock"), 0);
    Deliver();
    EXPECT_EQ(logicScene.tipTexts.back(), L"castle, clicked");
    EventsManager::Instance()->PostEvent(GameEventId::kBuildingWorkStarted, board->FindItemByTag("castle"), 0);
    Deliver();
    EXPECT_EQ(logicScene.tipTexts.back(), L"castle, building");
    // The refresh replaces the clicked text and releases its pin, so later hovers may change the
    // tip again.
    EXPECT_FALSE(rules->IsTooltipPinned());
}

TEST_F(InteractionTest, NothingHappensWhileTheLevelIsNotRunning)
{
    Post(GameEventId::kLevelOver);
    Deliver();
    board->MouseDown(600, 600, 0, 1);
    Press("oak");
    EXPECT_TRUE(logicScene.calls.empty());
    // The coordinates still hold their starting zeros, so the presses were stopped before the
    // manager stored them.
    EXPECT_EQ(rules->GetLastX(), 0);
    EXPECT_EQ(rules->GetLastY(), 0);
}

} // namespace
} // namespace k3test
