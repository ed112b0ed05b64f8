// The board's frame as a sequence: its layers, the row passes over the draw
// order, the selection ring's looks and where it goes, the veil.

#include "tests/game/board/picture/BoardDrawRig.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace k3test {
namespace {

using Log = std::vector<std::string>;

// Builds a small level with one item per row, drives the board through whole frames, a snapshot
// and single passes, and compares the text each drawing call leaves in the shared log. A test
// normally loads pictures first if it expects rings or tiles by name, then calls SetUpLevel, sets
// highlight, events or flags, and draws. Row order comes from the item positions, so the expected
// lists depend on the order of names in Level. Removing the stump during set-up puts it in the
// bottom layer, where it is still drawn though it has left the item list.
class BoardDrawOrder : public BoardDrawTest {
protected:
    // A ground obstacle, an afterfire, a rope, a house, a tower standing over
    // items, a worker walking over them, a rock and a stump that will lie
    // in the bottom layer: one per row from row 3 down.
    counted::ptr<LevelDescription> Level(const std::map<std::string, std::string>& houseValues = {})
    {
        counted::ptr<LevelDescription> level = MakeLevel();
        AddTemplate(*level, "swamp", "obstacle", "swamp", {});
        AddTemplate(*level, "ashes", "afterfire", "", {});
        AddTemplate(*level, "rope", "rope", "", {});
        AddTemplate(*level, "hut", "resource", "", {}, houseValues);
        AddTemplate(*level, "tower", "building", "", {}, {{"over", "1"}, {"selection", "2"}});
        AddTemplate(*level, "worker", "unit", "viking", {}, {{"over", "1"}, {"mobile", "1"}});
        AddTemplate(*level, "rock", "obstacle", "rocks", {});
        AddTemplate(*level, "stump", "tree", "", {}, {{"remove_method", "bottom"}});
        const char* names[] = {"swamp", "ashes", "rope", "hut", "tower", "worker", "rock", "stump"};
        // Item i stands at column 2 + i and row 3 + i, so the swamp is in row 3, the hut in row 6,
        // the worker in row 8 and the stump in row 10. Changing the order of names moves items
        // between rows and breaks the expected sequences.
        for (int i = 0; i < 8; i++)
            AddItem(*level, names[i], 2 + i, 3 + i);
        return level;
    }
    void SetUpLevel(const counted::ptr<LevelDescription>& level)
    {
        Init(level);
        board->RemoveItem(Ref("stump"));
        // The items have no cells of their own: the flood cannot reach them.
        for (const LevelBoard::ItemPtr& item : board->GetItems())
            item->accessible = true;
        // The overlay picture belongs to the board and has no resource id, so it is named by its
        // pointer here. Without this the log would show it as "picture".
        graphics.names[board->GetTileOverlay()] = "tile overlay";
    }
    // Returns the entries from first to last, both included. The search for last begins at first,
    // so a missing entry or a last that comes only earlier gives an empty log, which fails a
    // comparison with a filled list.
    static Log Between(const Log& log, const std::string& first, const std::string& last)
    {
        auto from = std::find(log.begin(), log.end(), first);
        auto to = std::find(from, log.end(), last);
        return to == log.end() ? Log{} : Log(from, to + 1);
    }
};

// Every optional step is switched on at once so that a single list fixes the order of all of them:
// tiles and bounds by level settings, the veil by the evening, the fireworks by the win, the shift
// by the shaking scene. The hut's ring is set to come after the rows.
TEST_F(BoardDrawOrder, AFrameDrawsItsLayersInTheirOrder)
{
    LoadPictures();
    counted::ptr<LevelDescription> level = Level({{"selection", "0"}, {"selection_over", "1"}});
    SetSetting(*level, "show_tiles", "true");
    SetSetting(*level, "show_bounds", "true");
    SetUpLevel(level);
    units->freeCount = 1;
    board->SetHighlightedItem(Ref("hut"));
    // No time passes between the evening and the frame, so the veil is already drawn but with
    // alpha 0, the "a0" in the expected fill.
    Post(GameEventId::kEvening);
    Post(GameEventId::kLevelWon);
    EventsManager::Instance()->ProcessEvents();
    drawScene.shaking = true;
    // Odd shifts of both signs show the rounding: 5 / 2 gives 2 and -3 / 2 gives -1, where
    // rounding down would give -2. The same amounts with opposite signs undo the shift after the
    // overlays.
    drawScene.shiftX = 5;
    drawScene.shiftY = -3;
    // The scene's earthquake step turns the filter on during the frame, so starting with it off
    // makes the restoring visible, both in the effects entry and in the check after the frame.
    graphics.SetLinearFilter(false);

    const Log rect(6, "rect 0,0,0,0 red 255");
    Log expected = {
        "background", "earthquake",
        // Ground features, the bottom layer, the fish, the road's images and
        // what buildings draw under themselves.
        "draw swamp", "draw ashes", "draw stump", "manager fish", "over-images road", "manager buildings",
        "mode 1", "tile overlay at 0,0",
        // Half the shake, truncated toward zero.
        "translate 2,-1", "draw rope",
        // Rows: ground obstacles, layer types and over-items left out.
        "draw hut", "draw rock",
        // Over-items standing still, then the units over items.
        "draw tower", "draw worker",
        "above swamp", "above ashes", "above rope", "above hut", "above tower", "above worker", "above rock",
        "over-images top",
        "overlay swamp", "overlay ashes", "overlay rope", "overlay hut", "overlay tower", "overlay rock",
        "translate -2,1"};
    expected.insert(expected.end(), rect.begin(), rect.end());
    const Log after = {"effects linear off", "manager birds", "weather",
                       // The ring drawn over the item: after the rows, centred on the item's selection point.
                       "IMAGE_II_SEL_SMALL cel 2 at 96,45 a255", "manager help", "manager tutorials",
                       "fill 0,0,1024,714 a0", "messages 1024x714", "fireworks", "ribbon"};
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(Draw(), expected);
    EXPECT_FALSE(graphics.GetLinearFilter()) << "the filter the frame found is restored";
    EXPECT_TRUE(board->IsHighlightActionable());
}

// The hut does not ask for its ring to be drawn over it, so the ring comes within the row pass,
// straight after the hut and before the rock three rows further down, which can then cover it.
TEST_F(BoardDrawOrder, TheRingUnderAnItemIsCoveredByTheRowsBelowIt)
{
    LoadPictures();
    SetUpLevel(Level({{"selection", "0"}}));
    units->freeCount = 1;
    board->SetHighlightedItem(Ref("hut"));
    const Log log = Draw();
    EXPECT_EQ(Between(log, "draw hut", "draw rock"),
              (Log{"draw hut", "IMAGE_II_SEL_SMALL cel 2 at 96,45 a255", "draw rock"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "IMAGE_II_SEL_SMALL cel 2 at 96,45 a255"), 1);

    // An over-item takes its ring in its own pass whatever its setting, and
    // (being under its ring) also where it would have stood in the rows.
    board->SetHighlightedItem(Ref("tower"));
    // The tower is in row 7, between the hut in row 6 and the rock in row 9. Its ring therefore
    // appears once at that place in the rows, without the tower, and again right after the tower
    // in the over-item pass.
    const Log tower = Draw();
    const std::string ring = "IMAGE_II_SEL_BIG cel 2 at 92,40 a255";
    EXPECT_EQ(Between(tower, "draw hut", "draw worker"),
              (Log{"draw hut", ring, "draw rock", "draw tower", ring, "draw worker"}));
}

// Turning layered drawing off removes the row passes, the "above" and "overlay" slots and the top
// images, while the bottom layer with the stump stays. No evening or win was posted, so veil and
// fireworks are missing too.
TEST_F(BoardDrawOrder, WithoutLayersOrTheirFlagsTheFrameKeepsOnlyItsFixedSteps)
{
    SetUpLevel(Level());
    host.developer = true;
    board->KeyChar('I'); // layered drawing off
    EXPECT_EQ(Draw(), (Log{"background", "earthquake", "draw stump", "manager fish", "over-images road",
                           "manager buildings", "effects linear off", "manager birds", "weather", "manager help",
                           "manager tutorials", "messages 1024x714", "ribbon"}));
}

TEST_F(BoardDrawOrder, TheSnapshotDrawsThePlainBoardWithoutUnitsOrRings)
{
    LoadPictures();
    SetUpLevel(Level({{"selection", "0"}}));
    board->SetHighlightedItem(Ref("hut"));
    DrawLog().clear();
    board->DrawSnapshot(graphics);
    // The swamp and the worker are left out of the plain passes. The list is used twice because
    // the snapshot goes over the items once before the bottom layer and the road images, and once
    // after them.
    const Log plain = {"plain ashes", "plain rope", "plain hut", "plain tower", "plain rock"};
    Log expected = {"background picture", "manager buildings"};
    expected.insert(expected.end(), plain.begin(), plain.end());
    expected.insert(expected.end(), {"draw stump", "over-images road"});
    expected.insert(expected.end(), plain.begin(), plain.end());
    expected.push_back("over-images top");
    EXPECT_EQ(DrawLog(), expected);
    EXPECT_FALSE(board->IsDrawingSnapshot());
}

// The hut is hidden and out of reach, so its overlay is dropped; the rock is hidden but reachable
// and keeps its overlay. The worker has no overlay entry in either case, as in a full frame.
TEST_F(BoardDrawOrder, OverlaysSkipHiddenItemsUnlessTheyCanBeReached)
{
    SetUpLevel(Level());
    Item("hut").hidden = true;
    Item("hut").accessible = false;
    Item("rock").hidden = true;
    Item("rock").accessible = true;
    DrawLog().clear();
    // GetDrawOrder gives read-only access, and the cast lets the test run one pass by itself,
    // without the rest of the frame.
    ItemsContainer& order = const_cast<ItemsContainer&>(board->GetDrawOrder());
    order.DrawOverlays(graphics);
    EXPECT_EQ(DrawLog(),
              (Log{"overlay swamp", "overlay ashes", "overlay rope", "overlay tower", "overlay rock"}));
}

// With true the pass draws only the ground features, with false all the others, followed by the
// "above" slots of both groups. Unlike in a normal frame, the tower and the worker are drawn in
// their own rows, before the rock instead of after it.
TEST_F(BoardDrawOrder, TheValleyPassesSplitTheGroundFromTheRest)
{
    SetUpLevel(Level());
    ItemsContainer& order = const_cast<ItemsContainer&>(board->GetDrawOrder());
    DrawLog().clear();
    order.DrawValleyRows(graphics, true);
    EXPECT_EQ(DrawLog(), (Log{"draw swamp", "draw ashes"}));
    DrawLog().clear();
    order.DrawValleyRows(graphics, false);
    EXPECT_EQ(DrawLog(), (Log{"draw rope", "draw hut", "draw tower", "draw worker", "draw rock", "above swamp",
                              "above ashes", "above rope", "above hut", "above tower", "above worker",
                              "above rock"}));
    // The worker belongs to row 8 and is placed there only for the pass. If it stayed in the
    // bucket, later passes over the rows would meet it there.
    EXPECT_EQ(order.GetBucketOfRow(8)->size(), 0u) << "the worker is taken out of the rows again";
}

TEST_F(BoardDrawOrder, TheVeilDarkensWithTheDuskToAlpha80)
{
    SetUpLevel(Level());
    Log log = Draw();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("fill"); }))
        << "no veil before the dusk";
    Post(GameEventId::kEvening);
    // The dusk eases out along a sine: half dark after a third of its 10 s.
    for (int i = 0; i < 16; i++)
        Tick(200);
    // 16 x 200 + 134 is 3334 ms, a third of the 10 s. The sine of a third of a quarter turn, 30
    // degrees, is 0.5, which gives alpha 40.
    Tick(134);
    log = Draw();
    EXPECT_NE(std::find(log.begin(), log.end(), "fill 0,0,1024,714 a40"), log.end())
        << "half dark: 0.5 x 80; darkening " << board->GetDarkening();
    // Another 8000 ms brings the total to 11334 ms, past the end of the dusk, so this also shows
    // that the darkening stops at its full value.
    for (int i = 0; i < 40; i++)
        Tick(200);
    log = Draw();
    EXPECT_NE(std::find(log.begin(), log.end(), "fill 0,0,1024,714 a80"), log.end()) << "the dusk has run";
}

TEST_F(BoardDrawOrder, TheReachViewMarksStationCellsRed)
{
    LoadPictures();
    SetUpLevel(Level());
    board->GetCell(30, 12)->kind = BoardCell::kStation;
    // Access is worked out again after the cell's kind was changed by hand, before the view is
    // drawn.
    board->RefreshItemsAccess();
    host.developer = true;
    board->KeyChar('C');
    const Log log = Draw();
    // Cells are 16 pixels wide and high: cell 30,12 lies at 480,192, and its right neighbour at
    // 496,192 gets the ordinary tile.
    EXPECT_NE(std::find(log.begin(), log.end(), "IMG_SH_TILE16RED at 480,192"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "IMG_SH_TILE16 at 496,192"), log.end());
    EXPECT_EQ(log.back(), "ribbon") << "the reach view goes under the ribbon";
}

// The ring's look follows what a click on the item would do.
TEST_F(BoardDrawOrder, TheRingShowsWhatAClickWouldDo)
{
    LoadPictures();
    counted::ptr<LevelDescription> level = MakeLevel();
    AddTemplate(*level, "mill", "building", "", {}, {{"selection", "1"}});
    AddTemplate(*level, "hut", "resource", "", {}, {{"selection", "0"}});
    AddTemplate(*level, "bush", "res_generator", "bush", {}, {{"selection", "0"}});
    AddTemplate(*level, "rope", "rope", "", {}, {{"selection", "0"}});
    for (const char* name : {"mill", "hut", "bush", "rope"})
        AddItem(*level, name, 10, 10);
    Init(level);
    // Animals come from their manager, not from the level's items.
    auto* goat = new DrawnItem();
    counted::ptr<BoardItem> goatRef(goat);
    // The goat does not pass through Init, so the type and ring size normally read from the level
    // are set by hand.
    goat->name = "goat";
    goat->type = "animal";
    goat->selectionSize = 0;
    auto find = [&](const std::string& name) { return name == "goat" ? goatRef : Ref(name); };

    struct Case {
        const char* what;
        const char* item;
        bool active, accessible, shortStock, freeWorker, animalAbout;
        const char* ring; // empty: no ring
    };
    // The cel tells the state: 0 for out of reach or an animal about, 1 for short stock, 2 for a
    // job that can be done, 3 for no free worker. A reachable goat gets cel 2 despite short stock,
    // no worker and an animal about.
    const Case cases[] = {
        {"inactive reachable building", "mill", false, true, false, true, false, ""},
        {"inactive unreachable building", "mill", false, false, false, true, false, "IMAGE_II_SEL_MIDDLE cel 0"},
        {"active building, stock short", "mill", true, true, true, true, false, "IMAGE_II_SEL_MIDDLE cel 1"},
        {"no free worker", "hut", true, true, false, false, false, "IMAGE_II_SEL_SMALL cel 3"},
        {"can be done", "hut", true, true, false, true, false, "IMAGE_II_SEL_SMALL cel 2"},
        {"an animal about", "hut", true, true, false, true, true, "IMAGE_II_SEL_SMALL cel 0"},
        {"inactive item", "hut", false, true, false, true, false, ""},
        {"animal, nothing to pay with", "goat", true, true, true, false, true, "IMAGE_II_SEL_SMALL cel 2"},
        {"animal out of reach", "goat", true, false, false, true, false, "IMAGE_II_SEL_SMALL cel 0"},
        {"bush not grown", "bush", true, true, false, true, false, ""},
    };
    for (const Case& c : cases) {
        counted::ptr<BoardItem> ref = find(c.item);
        DrawnItem& item = static_cast<DrawnItem&>(*ref);
        // Each case sets all the state it depends on, since the items and the fake managers are
        // shared and would otherwise carry values over from the case before.
        item.active = c.active;
        item.accessible = c.accessible;
        item.needs = ResourceAmounts{0, c.shortStock ? 5 : 0, 0, 0, 0};
        units->freeCount = c.freeWorker ? 1 : 0;
        animals->active = c.animalAbout;
        board->SetHighlightedItem(ref);
        DrawLog().clear();
        board->DrawSelectionRing(graphics);
        Log expected;
        // Rings are centred on 100,50. The mill's cels are 12 x 14, giving 94,43, and the small
        // ones 8 x 10, giving 96,45. The name is compared as a std::string because comparing two
        // char pointers would compare addresses.
        if (*c.ring)
            expected.push_back(c.ring + std::string(c.item == std::string("mill") ? " at 94,43 a255" : " at 96,45 a255"));
        EXPECT_EQ(DrawLog(), expected) << c.what;
    }

    DrawnItem& rope = Item("rope");
    rope.accessible = true;
    rope.hasFarEnd = true;
    // The second ring is centred on the far end in the same way: 200 - 4 and 80 - 5 give 196,75.
    rope.farEnd = {200, 80};
    units->freeCount = 1;
    animals->active = false;
    board->SetHighlightedItem(Ref("rope"));
    DrawLog().clear();
    board->DrawSelectionRing(graphics);
    EXPECT_EQ(DrawLog(), (Log{"IMAGE_II_SEL_SMALL cel 2 at 96,45 a255", "IMAGE_II_SEL_SMALL cel 2 at 196,75 a255"}))
        << "a rope is ringed at both ends";
    EXPECT_TRUE(board->IsHighlightActionable());
}

} // namespace
} // namespace k3test
