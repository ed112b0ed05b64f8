/*
 * Checks how a LevelItem is built from XML: which class a type makes, how the level entry is
 * merged over the template, and how cells, needs and hit areas are derived. Tests add templates
 * first and then make an item that names one of them, since the entry takes from the template what
 * it does not set itself. Several tests loop over a table and build a numbered template for each
 * row. Expected NCell values are written row first, then column, while the XML gives x before y.
 */
#include "game/items/Afterfire.h"
#include "game/items/Animation.h"
#include "game/items/Artefakt.h"
#include "game/items/Bonus.h"
#include "game/items/Bridge.h"
#include "game/items/EffectItem.h"
#include "game/items/Key.h"
#include "game/items/NotifyPoint.h"
#include "game/items/Obstacle.h"
#include "game/items/ResourceItem.h"
#include "game/items/Tree.h"
#include "game/items/Wreck.h"
#include "tests/support/ItemRig.h"

#include <typeindex>

namespace k3test {
namespace {

using LevelItemDataTest = ItemsTest;

struct KindCase {
    const char* type;
    const char* subtype;
    // type_index wraps the result of typeid in a value that can be copied and compared, which a
    // type_info itself does not allow.
    std::type_index made;
    const char* kind;
};

TEST_F(LevelItemDataTest, EachCoreTypeMakesItsClassWithItsKindTag)
{
    const KindCase cases[] = {
        { "resource", "gold", typeid(ResourceItem), "RESOURCE" }, { "resource", "cave", typeid(ResourceItem), "RESOURCE" },
        { "resource", "floating", typeid(ResourceItem), "RESOURCE" }, { "tree", "", typeid(Tree), "TREE" },
        { "tree", "totem", typeid(Tree), "TREE" },                { "wreck", "big", typeid(Wreck), "WRECK" },
        { "obstacle", "swamp", typeid(Obstacle), "OBSTACLE" },    { "obstacle", "fire", typeid(Obstacle), "OBSTACLE" },
        { "obstacle", "res_stones", typeid(Obstacle), "OBSTACLE" }, { "afterfire", "", typeid(Afterfire), "AFTERFIRE" },
        { "bonus", "clock", typeid(Bonus), "BONUS" },             { "artefakt", "quest", typeid(Artefakt), "ARTEFAKT" },
        { "key", "", typeid(Key), "KEY" },                        { "bridge", "", typeid(Bridge), "BRIDGE" },
        { "animation", "fishes", typeid(Animation), "ANIMATION" }, { "effect_item", "", typeid(EffectItem), "EFFECT_ITEM" },
        { "notify", "", typeid(NotifyPoint), "NOTIFY" },
    };
    // The counter gives each case a template name of its own (t0, t1 and so on), so one case
    // cannot pick up the template of another.
    int number = 0;
    for (const KindCase& c : cases) {
        std::string name = "t" + std::to_string(number++);
        AddTemplates("<template name=\"" + name + "\" type=\"" + c.type + "\" subtype=\"" + c.subtype
                     + "\" effect_name=\"Flames\"/>");
        counted::ptr<LevelItem> item = Make("<item name=\"" + name + "\" x=\"1\" y=\"1\"/>");
        // typeid needs the object itself, not the counted pointer, to report the class that was
        // really made.
        EXPECT_EQ(std::type_index(typeid(*item.operator->())), c.made) << c.type << "/" << c.subtype;
        EXPECT_EQ(item->kindTag, c.kind) << c.type << "/" << c.subtype;
        EXPECT_EQ(item->templateType, c.type);
        EXPECT_EQ(item->templateSubtype, c.subtype);
        EXPECT_TRUE(item->IsKind(c.kind));
        // GetClassName stays "LevelItem" for the derived classes too, so kindTag and IsKind are
        // what tell them apart.
        EXPECT_EQ(item->GetClassName(), "LevelItem");
    }
}

TEST_F(LevelItemDataTest, TheLevelEntryIsWrittenOverTheTemplate)
{
    AddTemplates(R"(<template name="pile" type="resource" subtype="wood" tag="t1" image="IMG_PILE" text="PILE"
                     image_spnt="-2;3" sel_pnt="4;5" has_check="true" frame="1" frames_seq="2" selection="big">
                      <bounds x="0" y="0" w="32" h="16"/>
                      <gamevalues gives_wood="5" need_food="2" need_water="1" time_for_action_ms="900"
                                  visible="true" shaded="True" road_object="true" remove_method="visible"/>
                    </template>)");
    // The entry sets tag, text, need_food, visible and hidden. The values checked below that it
    // does not mention, such as gives_wood and image, must come from the template.
    counted::ptr<LevelItem> item = Make(R"(<item name="pile" x="3" y="4" tag="t2" text="OTHER">
                                            <gamevalues need_food="7" visible="False" hidden="true"/></item>)");
    // x="3" y="4" becomes row 4, column 3. At 16 pixels a cell that is pixel (48, 64).
    EXPECT_EQ(item->cell, (NCell { 4, 3 }));
    EXPECT_EQ(item->pixelX, 48);
    EXPECT_EQ(item->pixelY, 64);
    EXPECT_EQ(item->tag, "t2");
    EXPECT_EQ(item->GetTemplateAttr("text"), "OTHER");
    EXPECT_EQ(item->GetTemplateAttr("image"), "IMG_PILE");
    // The entry's 7 replaces the template's 2 instead of adding to it, and templateNeeds holds the
    // merged amount as well.
    EXPECT_EQ(item->needs.food, 7);
    EXPECT_EQ(item->templateNeeds.food, 7);
    EXPECT_EQ(item->gives.wood, 5);
    EXPECT_EQ(item->timeForAction, 900);
    EXPECT_TRUE(item->visible) << "only the exact text \"false\" hides";
    EXPECT_FALSE(item->shaded) << "only the exact text \"true\" sets a flag";
    EXPECT_TRUE(item->hidden);
    EXPECT_TRUE(item->roadObject);
    EXPECT_EQ(item->removeMethod, LevelItem::kRemoveVisible);
    EXPECT_EQ(item->imageOffset, (ItemPoint { -2, 3 }));
    EXPECT_EQ(item->selectionPoint, (ItemPoint { 4, 5 }));
    EXPECT_EQ(item->selectionSize, LevelItem::kSelectionBig);
    EXPECT_EQ(item->frame, 1);
    EXPECT_EQ(item->frameSequence, 2);
    EXPECT_NE(item->image, nullptr);
    EXPECT_NE(item->checkImage, nullptr);
    // The centre is the pixel position plus half the 32 by 16 bounds, so the image offset plays no
    // part in it. GetImageCentreX does use the offset of -2, and adds 8, not the bounds' 16.
    EXPECT_EQ(item->centerX, 48 + 16);
    EXPECT_EQ(item->centerY, 64 + 8);
    EXPECT_EQ(item->GetImageCentreX(), 48 - 2 + 8);
}

TEST_F(LevelItemDataTest, CellGameValuesReadColumnThenRow)
{
    AddTemplates(R"(<template name="a" type="key"><gamevalues start_cell="3;7" empty="" flat="12"/></template>)");
    counted::ptr<LevelItem> item = Make(R"(<item name="a" x="0" y="0"/>)");
    // The text "3;7" is column 3, row 7, so the NCell comes out as { 7, 3 }.
    EXPECT_EQ(item->GetCellGameValue("start_cell"), (NCell { 7, 3 }));
    // A missing value gives kNoCell in both fields, so it can be told from a real cell. A value
    // that is present but empty, or has no semicolon, gives { 0, 0 } instead.
    EXPECT_EQ(item->GetCellGameValue("missing"), (NCell { LevelItem::kNoCell, LevelItem::kNoCell }));
    EXPECT_EQ(item->GetCellGameValue("empty"), (NCell { 0, 0 }));
    EXPECT_EQ(item->GetCellGameValue("flat"), (NCell { 0, 0 }));
    EXPECT_EQ(item->GetPointTemplateAttr("missing"), (ItemPoint { 0, 0 }));
    EXPECT_EQ(item->GetIntGameValue("flat"), 12);
    // An empty value counts as not set here, although GetCellGameValue treats it differently from
    // a missing one.
    EXPECT_FALSE(item->HasGameValue("empty"));
}

struct CentreCase {
    const char* tiles;
    NCell centre;
    int32_t drawRow;
};

// Anchor (10, 20); rows are rounded, columns truncated.
TEST_F(LevelItemDataTest, CentreCellAndDrawRowFollowTheTilePattern)
{
    // Two rows, 0 and 1, have their middle at 0.5, which rounds up to row 21; two columns have the
    // same middle, which is cut to column 10. The draw row is the lowest row with a tile: rows 0
    // and 2 give a centre row of 21 but a draw row of 22. With no tiles, both fall back to the
    // anchor.
    const CentreCase cases[] = {
        { "", { 20, 10 }, 20 },
        { R"(<tile sx="2" sy="1" pattern="1"/>)", { 21, 12 }, 21 },
        { R"(<tile sx="0" sy="0" pattern="11"/>)", { 20, 10 }, 20 },
        { R"(<tile sx="0" sy="0" pattern="1"/><tile sx="0" sy="1" pattern="1"/>)", { 21, 10 }, 21 },
        { R"(<tile sx="0" sy="0" pattern="111"/><tile sx="0" sy="2" pattern="111"/>)", { 21, 11 }, 22 },
    };
    int number = 0;
    for (const CentreCase& c : cases) {
        std::string name = "p" + std::to_string(number++);
        AddTemplates("<template name=\"" + name + "\" type=\"key\"><tiles>" + c.tiles + "</tiles></template>");
        counted::ptr<LevelItem> item = Make("<item name=\"" + name + "\" x=\"10\" y=\"20\"/>");
        EXPECT_EQ(item->GetCenterCell(), c.centre) << c.tiles;
        EXPECT_EQ(item->centerCell, c.centre) << c.tiles;
        EXPECT_EQ(item->GetDrawCell().row, c.drawRow) << c.tiles;
    }
}

TEST_F(LevelItemDataTest, FloorRowsCountForBuildingsObstaclesCavesAndWrecksOnly)
{
    AddTemplates(R"(<template name="rock" type="obstacle" subtype="stones" floor_y="3">
                      <tiles><tile sx="0" sy="0" pattern="1"/><tile sx="0" sy="1" pattern="1"/></tiles></template>
                    <template name="key" type="key" floor_y="3"/>)");
    // For the obstacle floor_y sets the draw row: 5 + 3 = 8, where its tiles alone would give 6.
    // The key has the same floor_y but stays at its anchor row 5.
    EXPECT_EQ(Make(R"(<item name="rock" x="0" y="5"/>)")->GetDrawCell().row, 8);
    EXPECT_EQ(Make(R"(<item name="key" x="0" y="5"/>)")->GetDrawCell().row, 5);
}

struct NeedsCase {
    const char* type;
    const char* subtype;
    // Kept as text because it is pasted straight into the broken_at_start attribute.
    const char* broken;
    ResourceAmounts expected;
};

TEST_F(LevelItemDataTest, StateNeedsChooseRepairCostsOrWaterByState)
{
    // Plain needs are 1 to 5 and repair costs 10 to 50, so a result shows which set each amount
    // came from. The amounts stand in the order food, wood, stones, gold, water. The fence_l key
    // takes the repair costs even when it is not broken.
    const NeedsCase cases[] = {
        { "bridge", "", "true", { 10, 20, 30, 40, 50 } },  // repair costs
        { "key", "", "true", { 0, 0, 0, 0, 5 } },          // only water
        { "key", "", "false", { 1, 2, 3, 4, 0 } },         // no water
        { "key", "fence_l", "false", { 10, 20, 30, 40, 50 } },
    };
    int number = 0;
    for (const NeedsCase& c : cases) {
        std::string name = "n" + std::to_string(number++);
        AddTemplates("<template name=\"" + name + "\" type=\"" + c.type + "\" subtype=\"" + c.subtype
                     + "\"><gamevalues need_food=\"1\" need_wood=\"2\" need_stones=\"3\" need_gold=\"4\" "
                       "need_water=\"5\" r_need_food=\"10\" r_need_wood=\"20\" r_need_stones=\"30\" "
                       "r_need_gold=\"40\" r_need_water=\"50\" broken_at_start=\""
                     + c.broken + "\"/></template>");
        counted::ptr<LevelItem> item = Make("<item name=\"" + name + "\" x=\"0\" y=\"0\"/>");
        item->ApplyStateNeeds();
        const ResourceAmounts& n = item->needs;
        // Comparing lists makes a failure print all five amounts together.
        EXPECT_EQ((std::vector<int32_t> { n.food, n.wood, n.stones, n.gold, n.water }),
                  (std::vector<int32_t> { c.expected.food, c.expected.wood, c.expected.stones, c.expected.gold,
                                          c.expected.water }))
            << c.type << "/" << c.subtype << " broken " << c.broken;
    }
}

TEST_F(LevelItemDataTest, ALaterTemplateKeepsTheValuesItDoesNotMention)
{
    AddTemplates(R"(<template name="l1" type="key" image="IMG_PILE"><gamevalues level="1" keep="yes"/></template>
                    <template name="l2" type="key" image="NO_SUCH_IMAGE"><gamevalues level="2"/></template>)");
    counted::ptr<LevelItem> item = Make(R"(<item name="l1" x="0" y="0"/>)");
    Vela::VelaImage* picture = item->image;
    // Reading l2 over a live item replaces level and templateName but leaves keep, which only l1
    // sets. Code that moves an item to another template must therefore expect old values to
    // remain.
    item->ReadTemplate(false, level.GetTemplate("l2"));
    EXPECT_EQ(item->GetGameValue("level"), "2");
    EXPECT_EQ(item->GetGameValue("keep"), "yes");
    EXPECT_EQ(item->templateName, "l2");
    EXPECT_EQ(item->image, picture) << "an id that names no image keeps the picture";
}

TEST_F(LevelItemDataTest, HitTestIsStrictAndIgnoresHiddenItemsUntilReachable)
{
    AddTemplates(R"(<template name="k" type="key"><bounds x="0" y="0" w="16" h="16"/></template>)");
    counted::ptr<LevelItem> item = Make(R"(<item name="k" x="1" y="1"/>)");
    // The 16 by 16 bounds at cell (1, 1) run from pixel 16 to 32, so 17 is the first whole pixel
    // inside.
    EXPECT_TRUE(item->HitTest(24, 24));
    EXPECT_TRUE(item->HitTest(17, 17));
    EXPECT_FALSE(item->HitTest(16, 24)) << "the edge is outside";
    item->SetHidden(true);
    EXPECT_FALSE(item->HitTest(24, 24));
    // SetHidden is not undone here; becoming reachable is enough for the item to be hit again.
    item->SetAccessible(true);
    EXPECT_TRUE(item->HitTest(24, 24));
}

} // namespace
} // namespace k3test
