#include "game/board/levels/ItemTemplate.h"

#include <gtest/gtest.h>

namespace {

ItemTemplate ReadTemplate(const char* xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml));
    ItemTemplate record;
    EXPECT_TRUE(record.ReadTemplateElement(document.first_child()));
    return record;
}

TEST(ItemTemplate, ReadsFieldsTilesAndValuesOfATemplate)
{
    ItemTemplate farm = ReadTemplate(R"(
        <template name="farm_1" type="building" subtype="farm" skip_episodes="EP02;;EP03" image="IMG_FARM">
          <tiles><tile sx="-1" sy="2" pattern="101"/><tile sx="0x1" sy="010" pattern="1"/></tiles>
          <gamevalues gives_food="12abc" need_wood="x3" time_for_action_ms="4000" next_level="farm_2"/>
        </template>)");
    EXPECT_EQ(farm.GetName(), "farm_1");
    EXPECT_EQ(farm.GetType(), "building");
    EXPECT_EQ(farm.GetSubtype(), "farm");
    EXPECT_EQ(farm.skipEpisodes, (std::vector<std::string> { "EP02", "EP03" }));
    EXPECT_TRUE(farm.IsSkippedInEpisode("EP03"));
    EXPECT_FALSE(farm.IsSkippedInEpisode("ep03"));
    // Every attribute is kept, the four named ones included.
    EXPECT_EQ(farm.GetAttribute("image"), "IMG_FARM");
    EXPECT_EQ(farm.GetAttribute("subtype"), "farm");
    EXPECT_EQ(farm.GetAttribute("absent"), "");
    // sx/sy detect their base ("0x1" is 1, "010" is 8).
    EXPECT_EQ(farm.tiles, (std::vector<TileOffset> { { -1, 2 }, { 1, 2 }, { 1, 8 } }));
    EXPECT_EQ(farm.gives.food, 12);
    EXPECT_EQ(farm.needs.wood, 0);
    EXPECT_EQ(farm.timeForActionMs, 4000);
    EXPECT_EQ(farm.GetGameValue("next_level"), "farm_2");
    EXPECT_EQ(farm.GetGameValueInt("absent"), 0);
}

struct BoundsCase {
    const char* xml;
    TemplateBounds expected;
};

TEST(ItemTemplate, BoundsComeFromTheBoundsElementOrTheTilesWithTheAnchorInside)
{
    const BoundsCase cases[] = {
        // No tiles: the anchor cell alone, its 16 pixels grown round the
        // cell's centre to be hit over 21 each way.
        { "<template/>", { 8, 8, 11, 11, 121, 121, -3, -3 } },
        // Two cells across: grown down only.
        { R"(<template><tiles><tile sx="0" sy="0" pattern="11"/></tiles></template>)",
          { 16, 8, 16, 11, 256, 121, 0, -3 } },
        // A diagonal of three cells: 48 x 48.
        { R"(<template><tiles><tile sx="0" sy="0" pattern="1"/><tile sx="1" sy="1" pattern="1"/>
             <tile sx="2" sy="2" pattern="1"/></tiles></template>)",
          { 24, 24, 24, 24, 576, 576, 0, 0 } },
        // Cells (1,1) and (2,1) only: the box still starts at the anchor.
        { R"(<template><tiles><tile sx="1" sy="1" pattern="11"/></tiles></template>)",
          { 24, 16, 24, 16, 576, 256, 0, 0 } },
        // Tiles left of and above the anchor move the corner.
        { R"(<template><tiles><tile sx="-2" sy="-1" pattern="1"/></tiles></template>)",
          { -8, 0, 24, 16, 576, 256, -32, -16 } },
        // The bounds element wins as given, however small; halves are
        // arithmetic shifts.
        { R"(<template><tiles><tile sx="0" sy="0" pattern="111"/></tiles><bounds x="4" y="0x10" w="15" h="-3"/></template>)",
          { 11, 14, 7, -2, 49, 4, 4, 16 } },
        // Numbers past any board stop short of overflowing the sums and squares.
        { R"(<template><bounds x="2147483647" y="0" w="2147483647" h="4"/></template>)",
          { 49152, 2, 16384, 2, 268435456, 4, 32768, 0 } },
        { R"(<template><tiles><tile sx="2147483647" sy="0" pattern="1"/></tiles></template>)",
          { 32776, 8, 32776, 11, 1074266176, 121, 0, -3 } },
    };
    for (const BoundsCase& c : cases) {
        TemplateBounds b = ReadTemplate(c.xml).bounds;
        const TemplateBounds& e = c.expected;
        EXPECT_EQ(std::vector<int32_t>({ b.centerX, b.centerY, b.halfWidth, b.halfHeight, b.halfWidthSq,
                                         b.halfHeightSq, b.left, b.top }),
                  std::vector<int32_t>({ e.centerX, e.centerY, e.halfWidth, e.halfHeight, e.halfWidthSq,
                                         e.halfHeightSq, e.left, e.top }))
            << c.xml;
    }
}

TEST(ItemTemplate, RepeatedNamesAndKeysKeepTheFirstInTemplatesAndTheLastGameValueInItems)
{
    // pugixml keeps repeated attribute names as they stand.
    ItemTemplate twice = ReadTemplate(
        R"(<template name="first" name="second"><gamevalues level="1" level="2"/></template>)");
    EXPECT_EQ(twice.GetAttribute("name"), "first");
    EXPECT_EQ(twice.GetName(), "second");
    EXPECT_EQ(twice.GetGameValue("level"), "1");

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        R"(<item name="house" x="3" type="tree" x="9"><tiles><tile sx="0" sy="0" pattern="1"/></tiles>
           <gamevalues level="1" level="2"/></item>)"));
    ItemTemplate item;
    ASSERT_TRUE(item.ReadItemElement(document.child("item")));
    EXPECT_EQ(item.GetName(), "house");
    EXPECT_EQ(item.GetAttribute("x"), "3");
    EXPECT_EQ(item.GetType(), "");      // an item takes its type from its template
    EXPECT_TRUE(item.tiles.empty());
    EXPECT_EQ(item.GetGameValue("level"), "2");

    ItemTemplate untouched;
    EXPECT_FALSE(untouched.ReadItemElement(pugi::xml_node()));
    EXPECT_FALSE(untouched.ReadTemplateElement(pugi::xml_node()));
    EXPECT_EQ(untouched.bounds.halfWidth, 0);
}

TEST(ItemTemplate, SkipEpisodesDropsEmptyPiecesWithoutTrimming)
{
    ItemTemplate record;
    record.SetSkipEpisodes("");
    EXPECT_TRUE(record.skipEpisodes.empty());
    record.SetSkipEpisodes(";EP01; EP02;");
    EXPECT_EQ(record.skipEpisodes, (std::vector<std::string> { "EP01", " EP02" }));
}

} // namespace
