/*
 * Runs the content check over the game's own res/xml, which must pass, and over damaged copies,
 * where the expected message must appear among the errors. A damaged run makes a
 * LevelContentFolder the current folder, copies res/xml into it, edits the text of a file and then
 * runs the check, which finds its files by relative path. One test goes further: it derives
 * extreme numbers from ContentNumberRules and compares what the level load reports with what the
 * check reports. The current folder and the maker tables are shared by the whole process, so the
 * fixture and the folder object put them back.
 */
#include "LevelContentRig.h"
#include "game/board/levels/ContentNumberRules.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelContentCheck.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/items/ItemMakers.h"
#include "game/logic/LogicMakers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>

namespace {

// Ends each error with a newline, so a failed expectation prints one error per line and a search
// for a single-line message cannot match across two errors.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class LevelContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterItemMakers(); }
    void TearDown() override
    {
        // The tables are static and outlive the fixture. Both are cleared here, though only one
        // test registers managers, so no later test depends on which one ran before it.
        ItemMakerTable::Clear();
        ManagerMakerTable::Clear();
    }
};

// With every maker the game registers: the level logic makes the vikings.
TEST_F(LevelContentCheckTest, TheGamesContentIsSound)
{
    RegisterLogicManagers();
    // The check opens res/xml relative to the current folder, so the test moves to the source root
    // for the run and goes back before it looks at the result.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(K3_SOURCE_ROOT);
    LevelContentCheck check;
    bool clean = check.Run();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(clean) << Joined(check.Errors());
}

// One edit to one content file and the error it must cause.
struct Breakage {
    // Path below res/xml, with its subfolder, such as "levels/level01.xml".
    const char* file;
    // Must occur in the file exactly as written, or BreakCopy fails the case. This shows when the
    // game's content has changed under a case.
    const char* find;
    // May be empty, which deletes the found text.
    const char* replace;
    // Any part of the joined errors may match, so a message can leave out its line's beginning or
    // end. A levelNN.xml in it also selects the level to check.
    const char* message;
};

// Copies the game's res/xml into the current folder and replaces every
// occurrence of the find in the file, so a repeated row goes twice.
void BreakCopy(const Breakage& c)
{
    // The target is relative: a LevelContentFolder must already be the current folder, or the copy
    // and the later edit land wherever the test was started.
    std::filesystem::copy(std::string(K3_SOURCE_ROOT) + "/res/xml", "res/xml",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::string path = std::string("res/xml/") + c.file;
    std::string text = k3test::readTextFile(path);
    size_t at = text.find(c.find);
    // In this void helper a failed ASSERT returns from the helper alone. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NE(at, std::string::npos) << c.find;
    // The search resumes behind the inserted text. "no_taskslist" contains "taskslist" three
    // characters in, so searching again from the same place would find it for ever; stepping over
    // all 12 characters avoids that.
    for (; at != std::string::npos; at = text.find(c.find, at + std::strlen(c.replace)))
        text.replace(at, std::strlen(c.find), c.replace);
    k3test::writeTextFile(path, text);
}

// The level whose check shows the fault: the one its message names, else
// the first (the template and tutorial files are checked as a whole).
std::string ReportingLevel(const Breakage& c)
{
    std::cmatch level;
    // The match needs two digits and ".xml": a message with "level12.xml (res/xml/tutorial.xml)"
    // gives "level12", while one that starts with "templates.xml:" and names no level gives
    // "level01".
    return std::regex_search(c.message, level, std::regex("(level[0-9]{2})\\.xml")) ? level[1].str() : "level01";
}

// Each case breaks one thing in a copy of the content and names the message.
TEST_F(LevelContentCheckTest, ABrokenCopyFailsWithAMessageNamingTheFault)
{
    // When adding a case, pick text whose every occurrence may change. Renaming "passabilities",
    // for example, changes the opening and the closing tag together, so the file stays well formed
    // and the fault is the missing element, not a parse error.
    const Breakage cases[] = {
        { "levels/level01.xml", R"(name="stones")", R"(name="pebbles")",
          "level01.xml: item 'pebbles' names no template of episode 'EP01'" },
        { "levels/level01.xml", "IMG_BG_LEVEL01", "IMG_BG_NOWHERE",
          "level01.xml: image id 'IMG_BG_NOWHERE' is not in the resource manifest" },
        { "levels/level01.xml", "TASK_GATHER_WOOD", "TASK_NOWHERE",
          "level01.xml: text id 'TASK_NOWHERE' is missing from res/xml/string_eng.xml" },
        { "levels/level01.xml", R"(help item_tag="restore_township")", R"(help item_tag="house_z")",
          "level01.xml: help tag 'house_z' is carried by no item" },
        { "levels/level01.xml", R"(x="30" y="21")", R"(x="-2" y="21")",
          "level01.xml: item 'rocks' at column -2, row 21 lies outside the grid" },
        { "levels/level02.xml", R"(<row tiles="0000000000000000000000000000000000000000000000000000000000000000"/>)", "",
          "level02.xml: passabilities has 27 rows, not 44" },
        { "levels/level03.xml", R"(columns="64" rows="44")", R"(columns="100" rows="44")",
          "level03.xml: passabilities columns=\"100\" rows=\"44\" is outside 1 to 64 columns by 1 to 44 rows" },
        { "levels/level03.xml", R"(columns="64" rows="44")", R"(columns="64" rows="10000000")",
          "level03.xml: passabilities columns=\"64\" rows=\"10000000\" is outside" },
        { "levels/level03.xml", R"(columns="64" rows="44")", R"(columns="-64" rows="44")",
          "level03.xml: passabilities columns=\"-64\" rows=\"44\" is outside" },
        // Numbers the game would read otherwise than written, or not handle.
        { "levels/level01.xml", R"(x="16" y="10" tag="tree_first")", R"(x="16abc" y="10" tag="tree_first")",
          "level01.xml: item 'tree' x '16abc' is not a whole number from 0 to 63" },
        { "levels/level01.xml", R"(x="16" y="10" tag="tree_first")", R"(y="10" tag="tree_first")",
          "level01.xml: item 'tree' has no x or no y: it stands on no cell" },
        { "levels/templates.xml", R"(need_wood="4")", R"(need_wood="-2147483648")",
          "templates.xml: template 'house_2': gamevalues need_wood '-2147483648' is not a whole number from 0 to 999" },
        { "levels/level01.xml", R"(complete_count="6")", R"(complete_count="-6")",
          "level01.xml: task complete_count '-6' is not a whole number from 1 to 1000000" },
        // 0 would count to 1: what is written must be what is counted.
        { "levels/level01.xml", R"(complete_count="6")", R"(complete_count="0")",
          "level01.xml: task complete_count '0' is not a whole number from 1 to 1000000" },
        { "levels/level01.xml", "taskslist", "no_taskslist", "level01.xml: has no task in its taskslist" },
        { "levels/level01.xml", R"( leveltime_ms="480000")", "", "level01.xml: settings lack leveltime_ms" },
        { "levels/level01.xml", R"(leveltime_ms="480000")", R"(leveltime_ms="-480000")",
          "level01.xml: settings leveltime_ms '-480000' is not a whole number from 1 to 1000000000" },
        // The settings and game values by the rules the game loads them with.
        { "levels/level01.xml", R"(food="2")", R"(food="-2147483648")",
          "level01.xml: settings food '-2147483648' is not a whole number from 0 to 999" },
        { "levels/level01.xml", R"(worker_speed="32.0")", R"(worker_speed="2147483647")",
          "level01.xml: settings worker_speed '2147483647' is not a number from 0 to 320" },
        { "levels/level01.xml", R"(hourtime_ms="60000")", R"(hourtime_ms="0")",
          "level01.xml: settings hourtime_ms '0' is not a whole number from 1 to 3600000" },
        { "levels/level01.xml", R"(bonustime_ms="20000")", R"(bonustime_ms="20s")",
          "level01.xml: settings bonustime_ms '20s' is not a whole number from 0 to 3600000" },
        { "levels/level02.xml", R"(tag="farm"><gamevalues )", R"(tag="farm"><gamevalues need_wood="-2147483648" )",
          "level02.xml: item 'farm' gamevalues need_wood '-2147483648' is not a whole number from 0 to 999" },
        { "levels/templates.xml", R"(<tile sx="0" sy="0" pattern="11111"/>)",
          R"(<tile sx="2147483647" sy="0" pattern="11111"/>)",
          "template 'valley_bridge': tile sx '2147483647' is not a whole number from -64 to 64" },
        { "levels/level02.xml", "passabilities", "closed_cells",
          "level02.xml: no passabilities" },
        { "levels/templates.xml", R"(level="2" max_level="2")", R"(level="2" max_level="2" next_level="house_1")",
          "template 'house_1': next_level links run in a circle" },
        { "levels/templates.xml", R"(type="obstacle")", R"(type="boulder")",
          "template 'rocks': type 'boulder' and subtype 'res_stones' make no item" },
        { "tutorial.xml", R"(arrow_tag="restore_township")", R"(arrow_tag="house_q")",
          "level01.xml (res/xml/tutorial.xml): arrow tag 'house_q' is carried by no item" },
        { "tutorial.xml", R"(arrow_tag="restore_township")", R"(arrow_tag="animal")",
          "level01.xml (res/xml/tutorial.xml): arrow tag 'animal' points at an animal, and no animal comes on the "
          "level" },
        // The desert's picture is not loaded on a winter level.
        { "tutorial.xml", R"(image="IMG_TUT_BOAT")", R"(image="IMG_TUT_SANDS")",
          "level12.xml (res/xml/tutorial.xml): image id 'IMG_TUT_SANDS' is in the group 'EP03', which is not loaded "
          "on the level" },
        { "tutorial.xml", R"(type="on_start")", R"(type="on_begin")",
          "condition type 'on_begin' is unknown" },
        { "levels/level03.xml", R"(x="56" y="19")", R"(x="63" y="19")",
          "level03.xml: item 'house_1' at column 63, row 19 covers cells outside the grid" },
        { "levels/level03.xml", R"(x="39" y="27")", R"(x="5" y="18")",
          "level03.xml: item 'rocks' at column 5, row 18 overlaps item 'castle' at column 4, row 17" },
        { "levels/level02.xml", R"(<item name="castle" x="5" y="20"/>)", "", "level02.xml: has no castle" },
        { "levels/level07.xml", R"( bonus_speed="16.0")", "",
          "level07.xml: item 'shoe' sets out swift boots, but no \"bonus_speed\" setting gives them a pace to add" },
        { "tutorial.xml", R"(index="2")", R"(index="02")",
          "res/xml/tutorial.xml: level index '02' matches no level number" },
        { "levels/level03.xml", "<root>", "<root><broken>", "level03.xml: Start-end tags mismatch" },
    };
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.message);
        // A new folder for each case: it is left at the end of the loop body, so one breakage
        // never carries over into the next.
        k3test::LevelContentFolder copy;
        ASSERT_NO_FATAL_FAILURE(BreakCopy(c));
        // The check of the other levels of the campaign finds nothing new:
        // the level the fault shows on is enough.
        LevelContentCheck check;
        // Loaded after the breakage, so the references come from the damaged copy, and before the
        // three checks below, which are run against them.
        ASSERT_TRUE(check.LoadReferences()) << Joined(check.Errors());
        check.CheckTemplateFile();
        check.CheckTutorialFile();
        check.CheckLevel(ReportingLevel(c));
        // Looks for the expected message only. Other errors caused by the same breakage are
        // allowed.
        EXPECT_NE(Joined(check.Errors()).find(c.message), std::string::npos)
            << "expected: " << c.message << "\ngot:\n" << Joined(check.Errors());
    }
}

// One written number of an item and whether its rule takes it.
struct ItemNumber {
    std::string file;    // the file whose report names it
    std::string owner;   // "template 'probe7'", "item 'tree'"
    std::string written; // "floor_y '-1'"
    bool accepted;
};

// The report line about the number, from the written number on; empty
// when no line names it.
std::string ReportOf(const std::vector<std::string>& lines, const ItemNumber& number)
{
    for (const std::string& line : lines) {
        // The quote that ends the written value and the words after it must follow directly, so a
        // longer value with the same beginning does not match. File and owner are tested
        // separately because they stand before the number.
        const size_t at = line.find(number.written + " is not");
        if (at != std::string::npos && line.find(number.file) != std::string::npos
            && line.find(number.owner) != std::string::npos)
            return line.substr(at);
    }
    // Callers read the empty string as "the number was accepted".
    return {};
}

// The element that writes the number: in the item's own attributes, its
// game values, its tile or its box.
std::string NumberElement(ContentNumberRules::Place place, const std::string& head, const std::string& attribute)
{
    using Place = ContentNumberRules::Place;
    // The closing tag for game values is cut from the head: in "<item name=..." the first space is
    // at 5, so four characters from position 1 give "item". Tile and Bounds close with a fixed
    // template tag, since only template probes are built for them.
    switch (place) {
    case Place::GameValues:
        return head + "><gamevalues " + attribute + "/></" + head.substr(1, head.find(' ') - 1) + ">";
    case Place::Tile:
        return head + "><tiles><tile " + attribute + " pattern=\"1\"/></tiles></template>";
    case Place::Bounds:
        return head + "><bounds " + attribute + "/></template>";
    default:
        return head + " " + attribute + "/>";
    }
}

// Every number a template or a level item writes, at the extremes a damaged
// or hostile file holds: the level's load, as the game plays it, and the
// validator refuse the same values in the same words, and take the same.
TEST_F(LevelContentCheckTest, ItemNumbersAtTheirExtremesAreRefusedAlikeByTheLoadAndTheCheck)
{
    using Place = ContentNumberRules::Place;
    k3test::LevelContentFolder copy;
    std::filesystem::copy(std::string(K3_SOURCE_ROOT) + "/res/xml", "res/xml",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Filled in step with the two XML strings below: each element written gets one entry saying
    // where its report must appear.
    std::vector<ItemNumber> numbers;
    std::string templates;
    std::string items;
    for (const ContentNumberRules::Rule& rule : ContentNumberRules::All()) {
        // Item and GameValues rules are probed in both files, Tile and Bounds in templates only,
        // LevelItem in the level only. Rules for other places are skipped.
        const bool templateNumber = rule.place == Place::Item || rule.place == Place::GameValues
            || rule.place == Place::Tile || rule.place == Place::Bounds;
        const bool itemNumber = rule.place == Place::Item || rule.place == Place::GameValues
            || rule.place == Place::LevelItem;
        if (!templateNumber && !itemNumber)
            continue;
        std::string key = rule.key;
        // An asterisk cannot stand in an XML attribute name, so a key ending in one is probed with
        // 1 as its last character.
        if (key.back() == '*')
            key.back() = '1';
        // The smallest and largest 32-bit integers, the first negative number, and a 20-digit
        // number too big even for 64 bits.
        for (const std::string extreme : { "-2147483648", "-1", "2147483647", "99999999999999999999" }) {
            // In a point or a list the extreme comes second, as in "0;-1" or "1,-1", behind an
            // ordinary first number, so the later parts must be checked too.
            const std::string text = rule.form == ContentNumberRules::Form::Point ? "0;" + extreme
                : rule.form == ContentNumberRules::Form::List                     ? "1," + extreme
                                                                                  : extreme;
            const std::string attribute = key + "=\"" + text + "\"";
            // Only -1 can be acceptable: a rule whose least is -64 takes it, one whose least is 0
            // does not. The other three must be refused by every rule, so a new rule reaching up
            // to 2147483647 would fail here.
            const bool accepted = extreme == "-1" && rule.least <= -1;
            const std::string written = key + " '" + text + "'";
            if (templateNumber) {
                // The count of numbers so far makes each name unique, because every probe adds an
                // entry.
                const std::string name = "probe" + std::to_string(numbers.size());
                templates += NumberElement(rule.place, "<template name=\"" + name + "\" type=\"tree\"", attribute);
                numbers.push_back({ "templates.xml", "template '" + name + "'", written, accepted });
            }
            if (itemNumber) {
                // The coordinate under test is left out of the fixed part, so it is not written
                // twice: key x gets only y="3", and key y gets only x="3".
                const std::string cell = rule.place == Place::LevelItem ? (key == "x" ? "y=\"3\"" : "x=\"3\"")
                                                                         : "x=\"3\" y=\"3\"";
                items += NumberElement(rule.place, "<item name=\"tree\" " + cell, attribute);
                numbers.push_back({ "level01.xml", "item 'tree'", written, accepted });
            }
        }
    }
    const std::string templatesPath = "res/xml/levels/templates.xml";
    std::string text = k3test::readTextFile(templatesPath);
    // Goes in before the last closing root tag, so the game's own templates stay and the probes
    // follow them.
    text.insert(text.rfind("</root>"), "<templates><different>" + templates + "</different></templates>");
    k3test::writeTextFile(templatesPath, text);
    const std::string levelPath = "res/xml/levels/level01.xml";
    text = k3test::readTextFile(levelPath);
    // Seven is the length of "<items>", which puts the probes first inside the element.
    text.insert(text.find("<items>") + 7, items);
    k3test::writeTextFile(levelPath, text);

    LevelDescription level;
    std::vector<std::string> loaded;
    // Set before the load, so that errors met while loading are gathered in the vector.
    level.CollectContentErrors(&loaded);
    // The load must succeed in spite of the refused numbers; they are reported, not fatal.
    ASSERT_TRUE(level.LoadLevelFile("level01"));
    LevelContentCheck check;
    ASSERT_TRUE(check.LoadReferences()) << Joined(check.Errors());
    check.CheckTemplateFile();
    check.CheckLevel("level01");
    for (const ItemNumber& number : numbers) {
        SCOPED_TRACE(number.owner + " " + number.written);
        const std::string byLoad = ReportOf(loaded, number);
        // An accepted number must have no report and a refused one must have one. Comparing the
        // check with the load alone would also pass if both stayed silent about a bad number.
        EXPECT_EQ(byLoad.empty(), number.accepted) << byLoad;
        EXPECT_EQ(ReportOf(check.Errors(), number), byLoad);
    }
}

// The whole check walks every level file, the last of the campaign too.
TEST_F(LevelContentCheckTest, TheWholeCheckFindsAFaultOnAnyLevel)
{
    // The added tag is never closed, so the parser meets the closing root tag while still inside
    // it and reports the mismatch.
    const Breakage broken { "levels/level43.xml", "<root>", "<root><broken>", "level43.xml: Start-end tags mismatch" };
    k3test::LevelContentFolder copy;
    ASSERT_NO_FATAL_FAILURE(BreakCopy(broken));
    LevelContentCheck check;
    // Uses Run instead of CheckLevel, so the check has to reach this level by itself.
    EXPECT_FALSE(check.Run());
    EXPECT_NE(Joined(check.Errors()).find(broken.message), std::string::npos) << Joined(check.Errors());
}

// Every cell closed: the level loads, and no worker could leave the castle.
TEST_F(LevelContentCheckTest, ALevelOfClosedCellsIsAFault)
{
    k3test::LevelContentFolder copy;
    std::filesystem::copy(std::string(K3_SOURCE_ROOT) + "/res/xml", "res/xml",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string path = "res/xml/levels/level02.xml";
    // Keeps the rows 64 cells wide and leaves their number alone, so the closed cells are the
    // fault and not the size of the grid.
    const std::string closed = "tiles=\"" + std::string(64, '0') + "\"";
    // The pattern stops at the next quote, so each match stays within one attribute, and every row
    // is replaced.
    k3test::writeTextFile(path, std::regex_replace(k3test::readTextFile(path), std::regex("tiles=\"[^\"]*\""), closed));
    LevelContentCheck check;
    EXPECT_FALSE(check.Run());
    EXPECT_NE(Joined(check.Errors()).find("level02.xml: passabilities close every cell"), std::string::npos)
        << Joined(check.Errors());
}

} // namespace
