/*
 * Builds board items from small XML templates and checks the class made, the values each item
 * takes over, and the errors that end the program. A template's type and subtype pick the class;
 * ItemMakerTable, filled before each test and cleared after it, supplies the maker. Tests first
 * add templates to level, then make items by name with Make or from an item element read by
 * Record, whose own values go over the template's. Buildings also look along their next_level
 * links to find their first level and their points.
 */
#include "LevelContentRig.h"
#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/items/Afterfire.h"
#include "game/items/Animation.h"
#include "game/items/Artefakt.h"
#include "game/items/BalloonStation.h"
#include "game/items/buildings/BlackSmith.h"
#include "game/items/BoatStation.h"
#include "game/items/Bonus.h"
#include "game/items/buildings/Brewery.h"
#include "game/items/Bridge.h"
#include "game/items/buildings/Castle.h"
#include "game/items/DestPoint.h"
#include "game/items/EffectItem.h"
#include "game/items/buildings/Farm.h"
#include "game/items/buildings/Fisher.h"
#include "game/items/FoodHelper.h"
#include "game/items/buildings/Fortress.h"
#include "game/items/buildings/Gate.h"
#include "game/items/GoldHelper.h"
#include "game/items/buildings/Goldmine.h"
#include "game/items/Guard.h"
#include "game/items/buildings/House.h"
#include "game/items/ItemMakers.h"
#include "game/items/Key.h"
#include "game/items/Ladder.h"
#include "game/items/NotifyPoint.h"
#include "game/items/Obstacle.h"
#include "game/items/buildings/PumpHouse.h"
#include "game/items/ResourceItem.h"
#include "game/items/Rope.h"
#include "game/items/buildings/Sawmill.h"
#include "game/items/buildings/ShoeMaster.h"
#include "game/items/buildings/Stonepit.h"
#include "game/items/buildings/Store.h"
#include "game/items/Teleport.h"
#include "game/items/Tree.h"
#include "game/items/UnderWater.h"
#include "game/items/buildings/Workshop.h"
#include "game/items/Wreck.h"
#include "game/items/WoodHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeindex>

namespace {

// A description whose templates are registered straight from XML.
class ItemFactoryTest : public ::testing::Test {
protected:
    // Trees, obstacles and finds read their effect scripts from the content.
    void SetUp() override
    {
        RegisterItemMakers();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT);
    }
    void TearDown() override
    {
        ItemMakerTable::Clear();
        std::filesystem::current_path(previous);
    }

    void AddTemplates(const std::string& xml)
    {
        pugi::xml_document document;
        // The wrapping element gives the document a single root, so one call can add several
        // templates. On bad XML, ASSERT_TRUE leaves only this method; the calling test goes on and
        // fails later for want of the template.
        ASSERT_TRUE(document.load_string(("<section>" + xml + "</section>").c_str()));
        level.AddTemplatesOfSection(document.child("section"));
    }
    // Text is joined into the XML as it is, so values must already be valid inside a quoted
    // attribute. more can add attributes but no child elements, because the element is closed at
    // once; templates with game values or tiles go through AddTemplates.
    void AddTemplate(const std::string& name, const std::string& type, const std::string& subtype,
                     const std::string& more = "")
    {
        AddTemplates("<template name=\"" + name + "\" type=\"" + type + "\" subtype=\"" + subtype + "\" " + more
                     + "/>");
    }
    counted::ptr<ItemTemplate> Record(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str()));
        counted::ptr<ItemTemplate> record(new ItemTemplate);
        record->ReadItemElement(document.first_child());
        return record;
    }
    counted::ptr<BoardItem> Make(const std::string& name)
    {
        return level.CreateItem(nullptr, true, name);
    }

    LevelDescription level;
    std::filesystem::path previous;
};

struct ClassCase {
    const char* type;
    const char* subtype;
    std::type_index made;
};

TEST_F(ItemFactoryTest, EveryRowOfTheTableMakesItsClass)
{
    const ClassCase cases[] = {
        { "tree", "totem", typeid(Tree) },          { "obstacle", "", typeid(Obstacle) },
        { "building", "castle", typeid(Castle) },   { "building", "blacksmith", typeid(BlackSmith) },
        { "building", "workshop", typeid(Workshop) }, { "building", "farm", typeid(Farm) },
        { "building", "fisher", typeid(Fisher) },   { "building", "goldmine", typeid(Goldmine) },
        { "building", "brewery", typeid(Brewery) }, { "building", "house", typeid(House) },
        { "building", "house_left", typeid(House) }, { "building", "house_right", typeid(House) },
        { "building", "market", typeid(House) },    { "building", "guardtower", typeid(House) },
        { "building", "barracks", typeid(House) },  { "building", "gate_l", typeid(Gate) },
        { "building", "gate_r", typeid(Gate) },     { "building", "sawmill", typeid(Sawmill) },
        { "building", "pump", typeid(PumpHouse) },  { "building", "shoe", typeid(ShoeMaster) },
        { "building", "stonepit", typeid(Stonepit) }, { "building", "storehouse", typeid(Store) },
        { "building", "fortress", typeid(Fortress) }, { "building", "fortress_wood", typeid(Fortress) },
        { "building", "fortress2", typeid(Fortress) }, { "building", "underwater", typeid(UnderWater) },
        { "building", "boatstation", typeid(BoatStation) },
        { "building", "balloonstation", typeid(BalloonStation) },
        { "building", "Castle", typeid(Building) }, // letter case matters
        { "building", "", typeid(Building) },       { "resource", "gold", typeid(ResourceItem) },
        { "wreck", "", typeid(Wreck) },             { "afterfire", "", typeid(Afterfire) },
        { "destpoint", "", typeid(DestPoint) },     { "notify", "", typeid(NotifyPoint) },
        { "guard", "barbarian", typeid(Guard) },    { "guard", "monk", typeid(Guard) },
        { "guard", "idol", typeid(IdolGuard) },     { "guard", "cart", typeid(IdolGuard) },
        { "guard", "breakable", typeid(IdolGuard) }, { "bonus", "", typeid(Bonus) },
        { "bridge", "", typeid(Bridge) },           { "res_generator", "goldhelper", typeid(GoldHelper) },
        { "res_generator", "foodhelper", typeid(FoodHelper) },
        { "res_generator", "woodhelper", typeid(WoodHelper) },
        { "res_generator", "bush", typeid(ResGenerator) }, { "artefakt", "", typeid(Artefakt) },
        { "teleport", "", typeid(Teleport) },       { "ladder", "", typeid(Ladder) },
        { "rope", "", typeid(Rope) },               { "key", "", typeid(Key) },
        { "animation", "fishes", typeid(Animation) }, { "effect_item", "", typeid(EffectItem) },
    };
    int number = 0;
    for (const ClassCase& c : cases) {
        std::string name = "t" + std::to_string(number++);
        AddTemplate(name, c.type, c.subtype);
        counted::ptr<BoardItem> item = Make(name);
        ASSERT_TRUE(item.IsValid()) << c.type << "/" << c.subtype;
        // operator-> gives the raw pointer, and typeid of the object behind it is its real class
        // at run time, not BoardItem. The match must be exact: a guard of subtype idol made as a
        // plain Guard would fail here.
        EXPECT_EQ(std::type_index(typeid(*item.operator->())), c.made) << c.type << "/" << c.subtype;
    }
}

TEST_F(ItemFactoryTest, TheItemLayerRegistersAMakerForEveryClassButTheLogicsUnit)
{
    // Both sides are true or false, so one comparison covers two mistakes: a class whose maker is
    // missing, and a VikingUnit maker registered by the item layer.
    for (const std::string& name : ItemMakerTable::ClassNames())
        EXPECT_EQ(ItemMakerTable::Find(name) != nullptr, name != "VikingUnit") << name;
}

TEST_F(ItemFactoryTest, TypesOutsideTheTableMakeNoItem)
{
    // An unknown guard subtype makes nothing, whereas an unknown building subtype falls back to
    // Building in the table test above. "Tree" makes nothing because letter case counts.
    const std::pair<const char*, const char*> pairs[] = {
        { "guard", "dragon" }, { "unit", "archer" }, { "Tree", "" }, { "", "" }, { "animal", "wolf" },
    };
    for (const auto& [type, subtype] : pairs) {
        AddTemplate("none", type, subtype);
        EXPECT_FALSE(Make("none").IsValid()) << type << "/" << subtype;
        // The next case reuses the name "none", so the old template has to go first.
        level.templates.clear();
    }
}

TEST_F(ItemFactoryTest, TheItemTakesItsTemplateWithTheRecordsOwnValuesWinning)
{
    AddTemplates(R"(<template name="farm" type="building" subtype="farm" tag="t1" image="IMG_FARM">
                      <tiles><tile sx="0" sy="0" pattern="11"/></tiles>
                      <gamevalues need_wood="3" gives_food="5" visible="true"/></template>)");
    // The record overrides value by value: tag t2 replaces t1 and need_wood 9 replaces 3, while
    // image and gives_food, which it does not mention, come from the template.
    counted::ptr<BoardItem> made = CreateItemFromTemplate(
        nullptr, level, false, Record(R"(<item name="farm" x="5" y="7" tag="t2"><gamevalues need_wood="9"/></item>)"));
    auto* farm = counted::PtrDynamicCast<Farm>(made);
    ASSERT_NE(farm, nullptr);
    // Cells are written row first, so x 5, y 7 becomes {7, 5}. A cell is 16 pixels wide and high:
    // 5 * 16 = 80 and 7 * 16 = 112.
    EXPECT_EQ(farm->cell, (NCell { 7, 5 }));
    EXPECT_EQ(farm->pixelX, 80);
    EXPECT_EQ(farm->pixelY, 112);
    EXPECT_FALSE(farm->interactive);
    EXPECT_EQ(farm->tag, "t2");
    EXPECT_EQ(farm->GetTemplateAttr("image"), "IMG_FARM");
    EXPECT_EQ(farm->needs.wood, 9);
    EXPECT_EQ(farm->gives.food, 5);
    // The pattern "11" makes two tiles out of the single tile element.
    EXPECT_EQ(farm->tiles.size(), 2u);
    EXPECT_TRUE(farm->visible);
}

TEST_F(ItemFactoryTest, MarkersAreHiddenAndInactiveAndNotifyPointsClaimTheirCells)
{
    AddTemplate("dest", "destpoint", "");
    AddTemplates(R"(<template name="note" type="notify"><tiles><tile sx="-1" sy="0" pattern="111"/></tiles></template>)");
    counted::ptr<BoardItem> destItem = CreateItemFromTemplate(nullptr, level, true,
                                                              Record(R"(<item name="dest" x="1" y="1"/>)"));
    auto* dest = counted::PtrDynamicCast<DestPoint>(destItem);
    ASSERT_NE(dest, nullptr);
    EXPECT_FALSE(dest->visible);
    EXPECT_FALSE(dest->active);
    dest->SetVisible(true); // a destination stays invisible
    EXPECT_FALSE(dest->visible);

    // The pattern "111" starts one column left of the item, so at x 0 it covers columns -1, 0 and
    // 1 of row 43; the item must be made although one tile lies outside the grid.
    counted::ptr<BoardItem> made = CreateItemFromTemplate(nullptr, level, true,
                                                          Record(R"(<item name="note" x="0" y="43"/>)"));
    auto* note = counted::PtrDynamicCast<NotifyPoint>(made);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->visible);
    EXPECT_FALSE(note->active);
}

// A chain castle_1 -> castle_2 -> castle_3 with a broken form of level 1.
TEST_F(ItemFactoryTest, BuildingsTakeTheirFirstLevelAndPointsFromTheUpgradeChain)
{
    // c0_broken is there to mislead the search: it also leads to c2 and comes before c1 by name,
    // and its 99;99 would appear as the image offset if it were taken for the first level.
    AddTemplates(R"(
        <template name="c1" type="building" subtype="castle" image_spnt="12;40" uanim_pnt="1;2">
          <gamevalues next_level="c2"/></template>
        <template name="c0_broken" type="building" subtype="castle" image_spnt="99;99">
          <gamevalues next_level="c2" status="broken"/></template>
        <template name="c2" type="building" subtype="castle" anim_pnt="5;6"><gamevalues next_level="c3"/></template>
        <template name="c3" type="building" subtype="castle"/>
        <template name="lone" type="building" subtype="farm"><gamevalues broken_at_start="True"/></template>
        <template name="wreck" type="building" subtype="farm"><gamevalues broken_at_start="true"/></template>
        <template name="wreck_broken" type="building" subtype="farm"><gamevalues level="1" status="broken"/></template>)");

    counted::ptr<BoardItem> made[] = { Make("c3"), Make("c1"), Make("lone"), Make("wreck") };
    auto* third = counted::PtrDynamicCast<Castle>(made[0]);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->baseTemplate->name, "c1"); // not the second level, not the broken form
    // The points come from different levels: going back from c3, anim_pnt is found on c2, while
    // image_spnt and uanim_pnt are found on c1.
    EXPECT_EQ(third->imageOffset, (ItemPoint { 12, 40 }));
    EXPECT_EQ(third->animCenter, (ItemPoint { 5, 6 }));
    EXPECT_EQ(third->unitAnimCenter, (ItemPoint { 1, 2 }));

    auto* first = counted::PtrDynamicCast<Castle>(made[1]);
    EXPECT_EQ(first->baseTemplate->name, "c1"); // its own template is the first
    // c2 has an anim_pnt, but it is a later level than c1 and is not looked at, so the point stays
    // 0, 0.
    EXPECT_EQ(first->animCenter, (ItemPoint { 0, 0 }));

    EXPECT_EQ(FindPreviousLevelTemplate(level, "c2")->name, "c1");
    auto* lone = counted::PtrDynamicCast<Farm>(made[2]);
    // lone differs from wreck in two ways: its flag is written "True" with a capital, and no
    // lone_broken template exists. It starts unbroken.
    EXPECT_FALSE(lone->brokenAtStart);
    EXPECT_NE(lone->GetStatus(), BuildingStatus::Broken);
    auto* wreck = counted::PtrDynamicCast<Farm>(made[3]);
    EXPECT_TRUE(wreck->brokenAtStart);
    EXPECT_EQ(wreck->GetStatus(), BuildingStatus::Broken);
    // A building broken from the start goes by the template of its broken form, here wreck_broken,
    // and not by the one it was made from.
    EXPECT_EQ(wreck->GetTemplateName(), "wreck_broken");
}

// Reading is looser than the content rules, which refuse such texts: a leading space is skipped
// and each number ends at its first non-digit, so " -3x;7y" is -3 and 7. Without a ';' both parts
// are 0, even for "12"; a missing number before the ';' counts as 0.
TEST(ParsePoint, ReadsTwoLeadingDecimals)
{
    EXPECT_EQ(ParsePoint("12;40"), (ItemPoint { 12, 40 }));
    EXPECT_EQ(ParsePoint(" -3x;7y"), (ItemPoint { -3, 7 }));
    EXPECT_EQ(ParsePoint("12"), (ItemPoint { 0, 0 }));
    EXPECT_EQ(ParsePoint(""), (ItemPoint { 0, 0 }));
    EXPECT_EQ(ParsePoint(";5"), (ItemPoint { 0, 5 }));
}

using ItemFactoryDeathTest = ItemFactoryTest;

TEST_F(ItemFactoryDeathTest, UnknownTemplatesMissingMakersAndCircularChainsAreFatal)
{
    AddTemplate("viking", "unit", "viking");
    AddTemplate("ghost", "spirit", "");
    AddTemplates(R"(<template name="a" type="building"><gamevalues next_level="b"/></template>
                    <template name="b" type="building"><gamevalues next_level="a"/></template>)");
    EXPECT_DEATH(Make("nowhere"), "FATAL ERROR: Template 'nowhere' was not found\n");
    EXPECT_DEATH(CreateItemFromTemplate(nullptr, level, true, Record(R"(<item name="gone"/>)")),
                 "FATAL ERROR: Template 'gone' was not found in XML");
    // The level logic registers the unit's maker; without it the item cannot be made.
    EXPECT_DEATH(Make("viking"), "Template 'viking' makes a VikingUnit, and no maker of it is registered");
    // CreateRequiredItem turns a type outside the table into a fatal error; making such an item by
    // name, as in the earlier test, just returns an invalid item.
    EXPECT_DEATH(CreateRequiredItem(nullptr, level, true, Record(R"(<item name="ghost"/>)")),
                 "LevelBoard::CreateLevelItem Invalid LevelItem in XML: template 'ghost'");
    // a leads to b and b back to a, so following the links to a first level would never end
    // without a check for circles.
    EXPECT_DEATH(Make("a"), "Template 'a': its next_level links run in a circle");
}

} // namespace
