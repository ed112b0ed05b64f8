// A level turned over keeps every route's length only when its items cover
// the mirrored cells and their doors and shut cells follow to the other
// side; a fault here leaves a castle in the rock or a guard no worker can
// reach.

#include "tools/levelgen/GroundMap.h"
#include "tools/levelmirror/FootprintTable.h"
#include "tools/levelmirror/LevelMirror.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// A castle four cells wide and three tall with its door below its third
// column, a one-cell guard that shuts the cell below it, and a castle of
// another episode that must not stand in for the level's own.
const char* const kTemplates = R"(<root>
  <templates episode="EP02">
    <template name="castle"><tiles><tile sx="0" sy="0" pattern="11"/></tiles></template>
  </templates>
  <templates episode="EP03">
    <template name="castle"><tiles><tile sx="0" sy="0" pattern="1111"/><tile sx="0" sy="1" pattern="1111"/><tile sx="0" sy="2" pattern="1111"/></tiles>
      <gamevalues start_cell="2;3"/></template>
  </templates>
  <template name="idol"><tiles><tile sx="0" sy="0" pattern="1"/></tiles><gamevalues start_cell="0;1"/></template>
  <template name="tree"><tiles><tile sx="0" sy="0" pattern="11"/><tile sx="0" sy="1" pattern="11"/></tiles></template>
</root>)";

// The mirror arithmetic runs on a field 64 cells wide and 44 tall. The castle's item has no
// start_cell, so its door comes from the template, while the idol already has a gamevalues element
// that a new door must join and not replace. The two short fog rows are enough to show both
// directions, since one is lopsided and the other plain.
const char* const kLevel = R"(<root>
  <items>
    <item name="castle" x="5" y="18"/>
    <item name="tree" x="0" y="0"/>
    <item name="idol" x="30" y="25" tag="idol"><gamevalues road_object="true"/></item>
  </items>
  <fog_tiles columns="64" rows="44">
    <row tiles="1100"/>
    <row tiles="0000"/>
  </fog_tiles>
</root>)";

// Reading for EP03 must pick the castle four cells wide. Taking the EP02 one, two cells wide,
// would put the mirrored castle at 64 - 5 - 2 = 57 and not at the expected 55.
FootprintTable Desert()
{
    FootprintTable kinds;
    kinds.Read(kTemplates, "EP03");
    return kinds;
}

// The level is taken by value because Level rewrites its argument in place, so kLevel stays as it
// is for the next case. A refusal is reported with EXPECT, since gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::string Mirrored(LevelMirror::Axes axes, std::string level = kLevel)
{
    const FootprintTable kinds = Desert();
    std::string problem;
    EXPECT_TRUE(LevelMirror(axes, kinds).Level(level, problem)) << problem;
    return level;
}

// An item's x and y name its top left cell, so its size goes into the new place: x becomes 64 - x
// - width and y becomes 44 - y - height. For the castle that is 64 - 5 - 4 = 55 and 44 - 18 - 3 =
// 23. Its door turns within the footprint, 4 - 1 - 2 = 1 across and 3 - 1 - 3 = -1 down, which is
// the cell just above the castle.
TEST(LevelMirror, ItemsCoverTheMirroredCellsAndTakeTheirDoorsAlong)
{
    struct Case {
        const char* name;
        LevelMirror::Axes axes;
        const char* castle;
        const char* tree;
        const char* idol;
    };
    // A start_cell is expected only where the turned door differs from the template's. The idol is
    // one cell wide, so left to right its door stays at 0;1 and nothing is written; top to bottom
    // it becomes 0;-1 and joins road_object in the same element. The tree has no door and changes
    // only its place.
    const Case cases[] = {
        { "left to right", { true, false }, R"(<item name="castle" x="55" y="18"><gamevalues start_cell="1;3"/></item>)",
          R"(<item name="tree" x="62" y="0"/>)", R"(<item name="idol" x="33" y="25" tag="idol"><gamevalues road_object="true"/>)" },
        { "top to bottom", { false, true }, R"(<item name="castle" x="5" y="23"><gamevalues start_cell="2;-1"/></item>)",
          R"(<item name="tree" x="0" y="42"/>)",
          R"(<item name="idol" x="30" y="18" tag="idol"><gamevalues road_object="true" start_cell="0;-1"/>)" },
        { "both", { true, true }, R"(<item name="castle" x="55" y="23"><gamevalues start_cell="1;-1"/></item>)",
          R"(<item name="tree" x="62" y="42"/>)",
          R"(<item name="idol" x="33" y="18" tag="idol"><gamevalues road_object="true" start_cell="0;-1"/>)" },
    };
    for (const Case& c : cases) {
        const std::string level = Mirrored(c.axes);
        EXPECT_NE(level.find(c.castle), std::string::npos) << c.name << "\n" << level;
        EXPECT_NE(level.find(c.tree), std::string::npos) << c.name << "\n" << level;
        EXPECT_NE(level.find(c.idol), std::string::npos) << c.name << "\n" << level;
    }
}

// The comparison is of the whole text, so spacing and attribute order have to survive as well as
// the numbers. The castle's door goes from 2;3 to 1;3 and back to 2;3, which equals the
// template's, so the element added by the first turn must be gone after the second.
TEST(LevelMirror, TurningTwiceGivesTheLevelBack)
{
    const FootprintTable kinds = Desert();
    // The first element spells out the type because the loop variable's type is deduced from it;
    // the bare braces after it could not supply one.
    for (const LevelMirror::Axes axes : { LevelMirror::Axes { true, false }, { false, true }, { true, true } }) {
        const LevelMirror mirror(axes, kinds);
        std::string level = kLevel, problem;
        ASSERT_TRUE(mirror.Level(level, problem)) << problem;
        ASSERT_TRUE(mirror.Level(level, problem)) << problem;
        // The doors written on the way go again once the templates' own are right.
        EXPECT_EQ(level, kLevel);
    }
}

TEST(LevelMirror, CellGridsAndTheMapTurnWithTheItems)
{
    // Left to right reverses the characters inside a row, and top to bottom reverses the order of
    // the rows.
    EXPECT_NE(Mirrored({ true, false }).find("<row tiles=\"0011\"/>\n    <row tiles=\"0000\"/>"), std::string::npos);
    EXPECT_NE(Mirrored({ false, true }).find("<row tiles=\"0000\"/>\n    <row tiles=\"1100\"/>"), std::string::npos);

    // Only the top row differs from open ground, and it reads differently from each end. After
    // both turns it has to be the last row with its characters reversed, so a missed axis shows at
    // the end of the text.
    std::string map = "# a comment stays first\n";
    for (int row = 0; row < GroundMap::kRows; row++)
        map += (row == 0 ? "T=" : "..") + std::string(GroundMap::kColumns - 2, row == 0 ? 'R' : '.') + "\n";
    const FootprintTable kinds = Desert();
    std::string problem;
    ASSERT_TRUE(LevelMirror({ true, true }, kinds).Ground(map, problem)) << problem;
    EXPECT_TRUE(map.starts_with("# a comment stays first\n")) << map;
    EXPECT_TRUE(map.ends_with(std::string(GroundMap::kColumns - 2, 'R') + "=T\n")) << map;

    // Rows of three and two cells have no common width to mirror in, so the call must return
    // false.
    std::string ragged = "...\n..\n";
    EXPECT_FALSE(LevelMirror({ true, false }, kinds).Ground(ragged, problem));
}

// A place can be mirrored only when the item's size, x and y are all known. The three cases are a
// name without a template, a missing y, and a y too large for a 32-bit int. Each must fail and
// name the item in the problem text.
TEST(LevelMirror, AnItemWhoseCellsAreNotKnownIsRefused)
{
    const FootprintTable kinds = Desert();
    const std::pair<const char*, const char*> cases[] = {
        { R"(<item name="statue" x="1" y="1"/>)", "statue" },
        { R"(<item name="tree" x="1"/>)", "tree" },
        { R"(<item name="tree" x="1" y="99999999999"/>)", "tree" },
    };
    for (const auto& [item, named] : cases) {
        std::string level = item, problem;
        EXPECT_FALSE(LevelMirror({ true, false }, kinds).Level(level, problem)) << item;
        EXPECT_NE(problem.find(named), std::string::npos) << problem;
    }
}

// Index 2 is the beginning of 25, so a match on part of the number would turn the wrong level's
// arrow. Each of the numbered arrow_side attributes is looked at by itself: left and right change
// places, while bottom stays.
TEST(LevelMirror, ArrowsChangeSidesOnlyForTheLevelTurnedLeftToRight)
{
    const std::string tutorial = R"(<level index="2"><t arrow_side="left"/></level>)"
                                 R"(<level index="25"><t arrow_side="right" arrow_side2="bottom" arrow_side3="left"/></level>)";
    const FootprintTable kinds = Desert();
    std::string turned = tutorial;
    LevelMirror({ true, false }, kinds).Tutorial(turned, 25);
    EXPECT_EQ(turned, R"(<level index="2"><t arrow_side="left"/></level>)"
                      R"(<level index="25"><t arrow_side="left" arrow_side2="bottom" arrow_side3="right"/></level>)");
    // A turn from top to bottom must leave the tutorial text exactly as it was, even for the level
    // that is named.
    std::string kept = tutorial;
    LevelMirror({ false, true }, kinds).Tutorial(kept, 25);
    EXPECT_EQ(kept, tutorial);
}

} // namespace
