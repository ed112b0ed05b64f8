/*
 * Puts small level and template files into a content folder, loads them through one
 * LevelDescription and compares its public fields with what the XML said. SetUp supplies a
 * templates.xml and the string table first, because a level load also reads the templates and
 * turns text keys into strings. A load that hits broken content dies with a message, unless
 * CollectContentErrors has named a list; then the problem is appended there and the load goes on.
 * Many tests load several files into the same object, so anything left over from an earlier load
 * would show up in a later check.
 */
#include "LevelContentRig.h"
#include "game/board/levels/LevelDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using k3test::OpenPassabilities;

// Groups for every episode, for EP01, for EPV and for EP02, with a name
// defined twice and a template skipped in EP02.
const char* const kTemplates = R"(<root>
  <templates>
    <buildings><template name="castle" type="building" subtype="castle" image="A"/></buildings>
    <different><template name="stone" type="obstacle" skip_episodes="EP02"/><template name="bush" type="res_generator"/></different>
  </templates>
  <group episode="EP01">
    <animals><template name="wolf" type="animal"/></animals>
    <resources><template name="castle" type="building" subtype="castle" image="B"/></resources>
  </group>
  <group episode="EPV"><different><template name="sculpture" type="building"/></different></group>
  <group episode="EP02"><different><template name="snow" type="obstacle"/></different></group>
</root>)";

// The settings string is pasted in as raw attribute text and the body follows the settings
// element, so Level("", "") gives <root><settings /></root>. A level that should load without a
// content error has to bring its own passabilities in the body.
std::string Level(const std::string& settings, const std::string& body)
{
    return "<root><settings " + settings + "/>" + body + "</root>";
}

class LevelDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test that needs other templates writes over this file before its own load.
        content.Put("res/xml/levels/templates.xml", kTemplates);
        strings.Set(L"TASK_HOUSES", L"Build houses");
        strings.Set(L"TASK_GOLD", L"Gather gold");
        strings.Set(L"GAME_TASK_ROAD_OBJECTS", L"Clear the roads");
        strings.Set(L"GAME_TASK_ROAD_OBJECTS_40", L"Clear every road");
    }

    k3test::LevelContentFolder content;
    k3test::StringTableHost strings;
    LevelDescription level;
};

TEST_F(LevelDescriptionTest, ReadsEverySectionOfALevelFile)
{
    content.Put("res/xml/levels/level05.xml", Level(
        R"(res_section="GRP_L05" episode_section="EP01" bgimage_id="IMG_BG" food="010" food="99" worker_speed="2.5")",
        R"(<items><item name="castle" x="3" y="4" tag="home"><gamevalues visible="false"/></item>
                  <item name="stone" x="10" y="0"/></items>
           <taskslist><task complete_count="3" complete_tag="township" text="TASK_HOUSES"/>
                      <task complete_tag="resource_gold" text="TASK_GOLD"/></taskslist>
           <helplist><help item_tag="home"/><help/></helplist>
           <animals animal="wolf" gen_min_ms="0x10" gen_max_ms="2000" tooltip="TIP" shots_count="3" latency_ms="010">
             <cell row="1" column="2"/><cell row="40" column="60"/></animals>)"
            + OpenPassabilities() + R"(
           <fog_tiles><row tiles="0012"/><row/></fog_tiles>
           <over_images><img image_id="IMG_CAVE" x="100" y="0x20" tag="cave1" over_road="yes" selectable="0"/>
                        <img image_id="IMG_ROCK"/><other/><img image_id="IMG_LOST"/></over_images>)"));
    // An ASSERT, because the checks below index into lists that stay empty after a failed load.
    ASSERT_TRUE(level.LoadLevelFile("level05"));

    EXPECT_EQ(level.resSection, "GRP_L05");
    EXPECT_EQ(level.episodeSection, "EP01");
    // No attribute holds this name: it is bgimage_id with _ALPHA added, so IMG_BG becomes
    // IMG_BG_ALPHA.
    EXPECT_EQ(level.bgAlphaImageId, "IMG_BG_ALPHA");
    EXPECT_EQ(level.settings.at("food")->AsInt(), 8); // the first of two, octal
    EXPECT_FLOAT_EQ(level.settings.at("worker_speed")->AsFloat(), 2.5f);

    ASSERT_EQ(level.items.size(), 2u);
    EXPECT_EQ(level.items[0]->GetName(), "castle");
    EXPECT_EQ(level.items[0]->GetAttribute("tag"), "home");
    // Game values come from the nested gamevalues element and are asked for separately from the
    // item's own attributes such as tag.
    EXPECT_EQ(level.items[0]->GetGameValue("visible"), "false");

    ASSERT_EQ(level.tasks.size(), 2u);
    EXPECT_EQ(level.tasks[0]->target, 3);
    EXPECT_EQ(level.tasks[0]->text, L"Build houses");
    EXPECT_EQ(level.tasks[1]->target, 1); // no complete_count counts to 1
    // The tag starts with resource_, which is what makes it a resource task; "township" above does
    // not.
    EXPECT_TRUE(level.tasks[1]->isResourceTask);

    // A help element without item_tag keeps its place as an empty string instead of being dropped.
    EXPECT_EQ(level.helpItemTags, (std::vector<std::string> { "home", "" }));
    EXPECT_EQ(level.animalName, "wolf");
    // Numbers follow the C prefixes: 0x10 is 16, and the latency 010 is octal, so 1 * 8 + 0 = 8.
    EXPECT_EQ(level.animalGenMinMs, 16);
    EXPECT_EQ(level.animalLatencyMs, 8);
    EXPECT_EQ(level.animalShotsCount, 3);
    ASSERT_EQ(level.animalCells.size(), 2u);
    EXPECT_EQ(level.animalCells[1].row, 40);
    EXPECT_EQ(level.animalCells[1].column, 60);

    EXPECT_EQ(level.passabilityRows.size(), 44u);
    EXPECT_EQ(level.passabilityColumnCount, 64);
    // A row without tiles is filled to the full 64 columns with '0', while a row that has tiles is
    // kept as written, even if it is only four characters long.
    EXPECT_EQ(level.fogRows, (std::vector<std::string> { "0012", std::string(64, '0') }));

    // Over-images run through the named siblings only.
    ASSERT_EQ(level.overImages.size(), 3u);
    // Hexadecimal again: 0x20 is 2 * 16 = 32.
    EXPECT_EQ(level.overImages[0]->y, 32);
    EXPECT_TRUE(level.overImages[0]->overRoad);
    EXPECT_FALSE(level.overImages[0]->selectable);
    // An element with another name stands between IMG_ROCK and IMG_LOST. It is stepped over and
    // does not end the list, so IMG_LOST is third.
    EXPECT_EQ(level.overImages[2]->imageId, "IMG_LOST");

    // A failed load leaves nothing of this level behind.
    EXPECT_FALSE(level.LoadLevelFile("level_missing"));
    EXPECT_TRUE(level.items.empty());
    EXPECT_TRUE(level.settings.empty());
    EXPECT_TRUE(level.animalCells.empty());
    EXPECT_EQ(level.animalName, "");
    EXPECT_EQ(level.animalGenMinMs, 0);
}

// The templates outside the groups are taken before the episode's groups, so the castle with image
// A stands and the one with image B in EP01 is dropped. The name lists are alphabetical because
// the comparison follows the iteration order of level.templates, not the order in the file.
TEST_F(LevelDescriptionTest, RegistersTheTemplatesOfTheLevelsEpisodeFirstDefinitionWinning)
{
    struct Case {
        const char* episode;
        std::vector<std::string> names;
        const char* castleImage;
    };
    const Case cases[] = {
        { "EP01", { "bush", "castle", "stone", "wolf" }, "A" },
        // The valley also takes EP01's groups.
        { "EPV", { "bush", "castle", "sculpture", "stone", "wolf" }, "A" },
        // EP02 skips the stone.
        { "EP02", { "bush", "castle", "snow" }, "A" },
    };
    for (const Case& c : cases) {
        // The same file and the same object serve every case. If a load kept old templates, the
        // sculpture of EPV would turn up in the EP02 list.
        content.Put("res/xml/levels/level01.xml",
                    Level(std::string("episode_section=\"") + c.episode + "\"", OpenPassabilities()));
        ASSERT_TRUE(level.LoadLevelFile("level01"));
        std::vector<std::string> names;
        for (const auto& entry : level.templates)
            names.push_back(entry.first);
        EXPECT_EQ(names, c.names) << c.episode;
        EXPECT_EQ(level.GetTemplate("castle")->GetAttribute("image"), c.castleImage) << c.episode;
    }
    // Asking for an unknown name gives an invalid pointer and must not add an empty entry for it,
    // which the count on the next line checks.
    EXPECT_FALSE(level.GetTemplate("nothing").IsValid());
    EXPECT_EQ(level.templates.count("nothing"), 0u);
}

TEST_F(LevelDescriptionTest, TemplatesAreReadOncePerFileContentAndTheirProblemsReportedAtEveryLoad)
{
    content.Put("res/xml/levels/level01.xml", Level("episode_section=\"EP01\"", OpenPassabilities()));
    std::string broken = kTemplates;
    // The 11 characters replaced are image="A"/>, so the self-closing castle becomes an element
    // with a gamevalues child. Its need_wood of -1 breaks the content rules but leaves the XML
    // well formed, so the file can still be read.
    broken.replace(broken.find("image=\"A\"/>"), 11, "image=\"A\"><gamevalues need_wood=\"-1\"/></template>");
    content.Put("res/xml/levels/templates.xml", broken);
    std::vector<std::string> errors;
    // Loads append to this list through the pointer, so it has to exist for as long as the
    // description loads levels.
    level.CollectContentErrors(&errors);
    ASSERT_TRUE(level.LoadLevelFile("level01"));
    // Holding a counted pointer keeps this record alive. Without it, the address comparison below
    // could match a new record placed where the old one had been.
    const counted::ptr<ItemTemplate> castle = level.GetTemplate("castle");
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can only match at the start, so this tests the beginning of the
    // message.
    EXPECT_EQ(errors[0].rfind("templates.xml: template 'castle' gamevalues", 0), 0u) << errors[0];

    // The same bytes again: the records are shared and the problem is
    // still reported to this load.
    LevelDescription again;
    again.CollectContentErrors(&errors);
    ASSERT_TRUE(again.LoadLevelFile("level01"));
    // Compares addresses, not contents: both descriptions must hold the very same record.
    EXPECT_EQ(RawPtr(again.GetTemplate("castle")), RawPtr(castle));
    EXPECT_EQ(errors.size(), 2u);

    // An edit of the same length is read, not answered from the older bytes.
    std::string edited = kTemplates;
    edited.replace(edited.find("image=\"A\""), 9, "image=\"C\"");
    content.Put("res/xml/levels/templates.xml", edited);
    ASSERT_TRUE(level.LoadLevelFile("level01"));
    EXPECT_EQ(level.GetTemplate("castle")->GetAttribute("image"), "C");
    // The edit was made from the well-formed templates, so there is no need_wood problem left to
    // report and the count stays at two.
    EXPECT_EQ(errors.size(), 2u);
    // The level file itself is still good, but a templates file that cannot be parsed fails the
    // whole load and leaves no templates behind.
    content.Put("res/xml/levels/templates.xml", "<root><templates>");
    EXPECT_FALSE(level.LoadLevelFile("level01"));
    EXPECT_TRUE(level.templates.empty());
}

TEST_F(LevelDescriptionTest, TheMapScreenTakesTheDifferentSectionsOfEveryEpisodeAndEp01)
{
    ASSERT_TRUE(level.LoadTemplates());
    std::vector<std::string> names;
    for (const auto& entry : level.templates)
        names.push_back(entry.first);
    // Only stone and bush stand in a "different" section outside the groups. The castle is left
    // out as a building, the sculpture and the snow belong to the groups of EPV and EP02, and
    // EP01's group has no such section. The stone stays although it names EP02 in skip_episodes.
    EXPECT_EQ(names, (std::vector<std::string> { "bush", "stone" }));
}

TEST_F(LevelDescriptionTest, EmptyPassabilityRowsAreClosedRowsOfTheGivenWidth)
{
    content.Put("res/xml/levels/level02.xml",
                Level("", R"(<passabilities columns="10" rows="0x2"><row/><row tiles="1111111111"/></passabilities>)"));
    ASSERT_TRUE(level.LoadLevelFile("level02"));
    EXPECT_EQ(level.passabilityColumnCount, 10);
    EXPECT_EQ(level.passabilityRowCount, 2);
    // The row without tiles becomes ten '0' characters, the width coming from columns="10".
    EXPECT_EQ(level.passabilityRows[0], "0000000000");

    // A level without passabilities (collected here instead of fatal) never
    // keeps the previous level's counts.
    std::vector<std::string> errors;
    level.CollectContentErrors(&errors);
    content.Put("res/xml/levels/level06.xml", Level("", ""));
    ASSERT_TRUE(level.LoadLevelFile("level06"));
    EXPECT_EQ(errors, (std::vector<std::string> { "level06.xml: no passabilities" }));
    // The counts fall back to 64 by 44, not to zero, while the row list is empty. The counts alone
    // therefore do not tell whether a grid was loaded.
    EXPECT_EQ(level.passabilityColumnCount, 64);
    EXPECT_EQ(level.passabilityRowCount, 44);
    EXPECT_TRUE(level.passabilityRows.empty());
}

// A good load comes first, so the -1 and the empty templates after each refusal show that the
// refused load cleared them. Level 43 is loaded further down in this file, which makes 44 the
// first number past the accepted range.
TEST_F(LevelDescriptionTest, UnreadableFilesAndForeignNamesLeaveAnEmptyDescription)
{
    content.Put("res/xml/levels/level03.xml", Level("", OpenPassabilities()));
    // The settings element is never closed, so this file exists but does not parse.
    content.Put("res/xml/levels/level04.xml", "<root><settings></root>");
    content.Put("res/xml/levels/level_x.xml", Level("", OpenPassabilities()));
    ASSERT_TRUE(level.LoadLevel(3, "03"));
    EXPECT_EQ(level.levelIndex, 3);

    // In turn: a file that does not parse, a name with no file, a name that would lead back to the
    // existing level03.xml through its path, and a good name with a space after it.
    for (const char* name : { "04", "99missing", "/../level03", "03 " }) {
        EXPECT_FALSE(level.LoadLevel(4, name)) << name;
        EXPECT_EQ(level.levelIndex, -1);
        EXPECT_TRUE(level.templates.empty());
    }
    EXPECT_FALSE(level.LoadLevelFile("../levels/level03"));
    // Numbers outside the campaign are never loaded, so the profile record
    // is never addressed with one.
    for (int index : { 0, -1, 44, 1000 })
        EXPECT_FALSE(level.LoadLevel(index, "03")) << index;
    // A load by file name carries no campaign number, so levelIndex is -1 after a success too.
    // Only the return value tells success from failure.
    EXPECT_TRUE(level.LoadLevelFile("level_x"));
    EXPECT_EQ(level.levelIndex, -1);
}

TEST_F(LevelDescriptionTest, TaskTextHasTheRoadLineUpToLevel40)
{
    content.Put("res/xml/levels/level12.xml", Level("", OpenPassabilities()));
    content.Put("res/xml/levels/level41.xml", Level("", R"(<taskslist>
        <task complete_tag="a" text="TASK_HOUSES"/><task complete_tag="b" text="TASK_GOLD"/></taskslist>)"
                                                             + OpenPassabilities()));
    content.Put("res/xml/levels/level40.xml", Level("", OpenPassabilities()));
    ASSERT_TRUE(level.LoadLevel(12, "12"));
    // This level and level 40 have no tasks of their own, so the road line stands alone. Level 12
    // takes the general text, level 40 the one whose key ends in _40.
    EXPECT_EQ(level.FormatTasksText(), L"|IMAGE_II_STAR|  Clear the roads");
    // The last level's loading page says what its task line says.
    ASSERT_TRUE(level.LoadLevel(40, "40"));
    EXPECT_EQ(level.FormatTasksText(), L"|IMAGE_II_STAR|  Clear every road");
    ASSERT_TRUE(level.LoadLevel(41, "41"));
    // Past level 40 only the tasks are listed, in file order, each with the star in front. The
    // line break stands between them and not after the last.
    EXPECT_EQ(level.FormatTasksText(), L"|IMAGE_II_STAR|  Build houses\n|IMAGE_II_STAR|  Gather gold");
}

using LevelDescriptionDeathTest = LevelDescriptionTest;

// EXPECT_DEATH runs the load in a child process and matches the message as a regular expression,
// so the level object in this process is untouched and can be used for the next line.
TEST_F(LevelDescriptionDeathTest, BrokenGridsAndCoordinatesAreFatal)
{
    // A level that brings no passabilities never builds a grid from the
    // previous level's counts.
    content.Put("res/xml/levels/level06.xml", Level("", ""));
    content.Put("res/xml/levels/level07.xml", Level("", R"(<items><item name="castle" x="-1" y="3"/></items>)"
                                                             + OpenPassabilities()));
    // Within the largest grid, outside the level's own.
    content.Put("res/xml/levels/level08.xml", Level("", R"(<items><item name="castle" x="40" y="0"/></items>)"
                                                             + OpenPassabilities(32, 44)));
    content.Put("res/xml/levels/level09.xml", Level("", R"(<animals><cell row="44" column="0"/></animals>)"
                                                             + OpenPassabilities()));
    EXPECT_DEATH(level.LoadLevel(6, "06"), "FATAL ERROR: LevelBoard: error in level06.xml - no passabilities");
    // The coordinate is refused by the range of the largest grid, 0 to 63, before the level's own
    // grid matters.
    EXPECT_DEATH(level.LoadLevel(7, "07"), "level07.xml - item 'castle' x '-1' is not a whole number from 0 to 63");
    // Column 40 passes the range 0 to 63, but this level has 32 columns, 0 to 31, so the second
    // check catches it.
    EXPECT_DEATH(level.LoadLevel(8, "08"), "level08.xml - item 'castle' at column 40, row 0 lies outside");
    // With 44 rows the last one is 43, so row 44 is the first outside.
    EXPECT_DEATH(level.LoadLevel(9, "09"), "level09.xml - animal cell at column 0, row 44 lies outside");
}

// Shipped levels broken in one number each, as a mutated copy breaks them:
// the level load shows the content error box before the stock, a task or a
// click computes with the number.
TEST(ShippedLevelDeathTest, NumbersOutsideTheContentRulesAreRefusedAtLoad)
{
    // The find and replace texts are plain text, while message is a regular expression, which lets
    // the level 41 case match whichever item comes first.
    struct Case {
        int level;
        const char* file;
        const char* find;
        const char* replace;
        const char* message;
    };
    // The replacements keep the XML well formed. In the first case the shipped food value moves
    // into an attribute called old_food; in the second, need_wood is put in front of the
    // attributes already there, where the first of two equal names counts.
    const Case cases[] = {
        { 40, "level40.xml", " food=\"", " food=\"-2147483648\" old_food=\"",
          "error in level40.xml - settings food '-2147483648' is not a whole number from 0 to 999" },
        { 41, "level41.xml", "<gamevalues ", "<gamevalues need_wood=\"-2147483648\" ",
          "error in level41.xml - item '[a-z0-9_]*' gamevalues need_wood '-2147483648' is not a whole number" },
        { 43, "templates.xml", "next_level=\"castle_2\" build_time_ms=\"8000\" need_wood=\"6\"",
          "next_level=\"castle_2\" build_time_ms=\"8000\" need_wood=\"-2147483648\"",
          "error in templates.xml - template 'castle' gamevalues need_wood '-2147483648' is not a whole number" },
        // The row a building is drawn in, the point its buttons are clicked
        // at, the cel of a bridge: each overflowed the sums made of it.
        { 43, "templates.xml", "tag=\"castle\" floor_y=\"2\"", "tag=\"castle\" floor_y=\"99999999999999999999\"",
          "error in templates.xml - template 'castle' floor_y '99999999999999999999' is not a whole number from -64" },
        { 43, "templates.xml", "bar_pnt=\"32;-8\"", "bar_pnt=\"32;2147483647\"",
          "error in templates.xml - template 'castle' bar_pnt '32;2147483647' is not two whole numbers" },
        { 3, "templates.xml", "image=\"IMG_BRIDGE\" frame=\"0\"", "image=\"IMG_BRIDGE\" frame=\"2147483647\"",
          "error in templates.xml - template 'bridge' frame '2147483647' is not a whole number from 0 to 1000" },
    };
    for (const Case& c : cases) {
        k3test::LevelContentFolder content;
        k3test::StringTableHost strings;
        // The folder is copied anew for each case, so a number broken for one case cannot reach
        // the next.
        std::filesystem::copy(std::string(K3_SOURCE_ROOT) + "/res/xml/levels", "res/xml/levels",
                              std::filesystem::copy_options::recursive
                                  | std::filesystem::copy_options::overwrite_existing);
        const std::string path = std::string("res/xml/levels/") + c.file;
        std::string text = k3test::readTextFile(path);
        // Later searches resume behind the replacement, not at it. Two of the replacements begin
        // with the text searched for, so resuming at the same place would find it again without
        // end.
        size_t at = text.find(c.find);
        // If the shipped file no longer holds this text, the test stops here instead of loading an
        // unchanged level.
        ASSERT_NE(at, std::string::npos) << c.find;
        // Every occurrence: each episode's group has a castle of its own.
        for (; at != std::string::npos; at = text.find(c.find, at + std::strlen(c.replace)))
            text.replace(at, std::strlen(c.find), c.replace);
        content.Put(path, text);
        LevelDescription level;
        // File names have two digits: 3 becomes "03", 40 stays "40".
        const std::string name = (c.level < 10 ? "0" : "") + std::to_string(c.level);
        EXPECT_DEATH(level.LoadLevel(c.level, name), c.message);
        // Unbroken, the same level loads.
        content.Put(path, k3test::readTextFile(std::string(K3_SOURCE_ROOT) + "/" + path));
        // Shows that the refusal came from the changed number and not from the copied files. The
        // death happened in a child process, so this object has not loaded anything yet.
        EXPECT_TRUE(level.LoadLevel(c.level, name));
    }
}

} // namespace
