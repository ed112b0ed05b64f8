/*
 * Exercises the glossary check at two levels: its phrase matching on literal strings, and its full
 * run over the string tables and level files. The full-run tests share one fixture, which holds a
 * copy of the game's data, runs the check from inside that copy and returns the fault lines. One
 * test expects no lines from the untouched copy. The others edit the copy first, run the check,
 * and look for a line that starts with the expected table's path and contains the expected
 * message.
 */
#include "framework/util/StringUtils.h"
#include "tests/tools/contentcheck/TextTablesCopy.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/GlossaryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace glossary {

using k3test::TextTablesCopy;

// Word beginnings in any letter case, "ё" read as "е", a phrase's stems
// word after word.
TEST(GlossaryWords, APhraseIsSaidByWordsThatBeginWithItsStems)
{
    // Stems are matched in order against adjacent words. "станци водолазн" is found in "станцию
    // водолазного", but not in "Станция у водолазов": "у" stands between the two words, and
    // "водолазов" does not begin with "водолазн".
    const struct {
        const wchar_t* text;
        const wchar_t* phrase;
        bool said;
    } cases[] = {
        { L"Почините ограды", L"оград", true },
        { L"Загородный дом", L"оград", false },
        { L"Постройте станцию водолазного колокола", L"станци водолазн", true },
        { L"Станция у водолазов", L"станци водолазн", false },
        { L"Щёлкните по дереву", L"щелк", true },
        { L"ПЛАВНИК у берега", L"плавник", true },
        { L"Build the diving bell's station", L"diving bell's station", true },
        { L"Build the diving bell", L"diving bell's station", false },
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // text and phrase tell which row failed.
    for (const auto& entry : cases)
        EXPECT_EQ(GlossaryCheck::Says(entry.text, entry.phrase), entry.said)
            << Vela::ConvertToString(entry.text) << " / " << Vela::ConvertToString(entry.phrase);
}

// The game's string tables checked against the glossary, in a copy.
class GlossaryCheckTest : public ::testing::Test {
protected:
    // Loads the content index and runs the check with the copy as working directory, then returns
    // only the glossary's faults. The data is read afresh on each call, so a test can edit the
    // copy, call this, and edit again.
    std::vector<std::string> Check()
    {
        // The working directory belongs to the whole process, so the old one is kept and put back
        // before returning; otherwise later tests would start inside this copy.
        const fs::path previous = fs::current_path();
        fs::current_path(copy.path());
        FaultList faults;
        ContentIndex index;
        index.Load(faults); // the pictures' and sounds' faults are not this check's
        FaultList glossaryFaults;
        GlossaryCheck::Run(index, K3_GLOSSARY, glossaryFaults);
        fs::current_path(previous);
        return glossaryFaults.Lines();
    }

    // Whether a fault of the table's file names the fault.
    static bool Named(const std::vector<std::string>& faults, const std::string& table, const std::string& fault)
    {
        // The separator is part of the prefix, so the line must open with exactly this path
        // followed by a colon and a space.
        const std::string where = table + ": ";
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& line) {
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test. The fault may stand anywhere in that same line, so callers can pass
            // just a fragment of the message.
            return line.rfind(where, 0) == 0 && line.find(fault) != std::string::npos;
        });
    }

    // GoogleTest builds a new fixture object for each TEST_F, so edits made by one test do not
    // carry over through this member to the next.
    TextTablesCopy copy;
};

TEST_F(GlossaryCheckTest, TheShippedTablesKeepToTheGlossary)
{
    // Comparing the joined text with an empty string, rather than testing for an empty list, makes
    // a failure print the faults themselves.
    EXPECT_EQ(TextTablesCopy::Joined(Check()), "");
}

// Each fault the issue found, put back: the check names it.
TEST_F(GlossaryCheckTest, EachWordingFaultPutBackIsNamed)
{
    // Each row is one edit and the message it must cause. The table is only the language part of
    // the file name: "rus" becomes res/xml/string_rus.xml. Where the text to find is wrapped in >
    // and <, it matches an element's entire text and not the same words inside a longer sentence.
    const struct {
        const char* table;
        const char* find;
        const char* replace;
        const char* fault;
    } cases[] = {
        { "rus", ">Ограда<", ">Забор<", "'BUILDING_FENCE' names fence \"Забор\", not the glossary's \"Ограда\"" },
        { "rus", "плавает плавник", "плавает топляк", "'TUT_L12_DRIFTWOOD' says \"топляк\" for driftwood" },
        { "rus", ">Почините насос<", ">Починить насос<", "'TASK_REPAIR_PUMP' is no command" },
        { "rus", ">Пройден экспертом<", ">Пройден мастерски<", "'TOOLTIP_LEVEL_EXPERT' says \"мастерски\"" },
        { "rus", ">Время в игре<", ">Время<", "'STAT_TIME' speaks of time-played without" },
        { "rus", "Щёлкните по дереву", "Нажмите на дерево", "'TUT_L01_WOOD' says \"нажмите\" for click" },
        { "eng", ">Then gives:<", ">Gives:<", "'GAME_TIP_GIVES' and 'GAME_TIP_BUILD_GIVES' read the same" },
        { "eng", "Drifted sand blocks", "Quicksand blocks", "'TUT_L21_SANDS' says \"quicksand\" for sands" },
        { "eng", "Break the rock wall in the gully", "Break the ruin in the gully",
          "'TUT_L22_ACID' speaks of rock-wall without the glossary's word" },
        // One verb for repair and another for build up: a level that asks
        // only for repairs never invites the player to build up.
        { "rus", "почините два её дома", "улучшите два её дома",
          "'LEVEL4_PRETEXT' says \"улучш\" on res/xml/levels/level04.xml, which sets none of the tasks" },
        { "eng", "repair its two houses", "build up its two houses",
          "'LEVEL4_PRETEXT' says \"build up\" on res/xml/levels/level04.xml" },
        { "rus", ">Почините склад<", ">Улучшите склад<", "'TASK_REPAIR_STOREHOUSE' says \"улучш\", the word of other tasks" },
        { "rus", ">Улучшите дома<", ">Отстройте дома<", "'TASK_UPGRADE_HOUSES' says \"отстро\" for upgrade" },
        { "rus", ">Для починки:<", ">Для ремонта:<", "'GAME_TIP_BUILD_NEED_FOR_REPAIR' says \"ремонт\" for repair" },
        { "rus", "две единицы золота: проход", "два золота: проход", "'TUT_L25_IDOL' counts \"два золота\"" },
        { "rus", "(по две единицы еды", "(по 2 еды", "'TUT_L07_GOLD' counts \"2 еды\"" },
        { "eng", " (rocks give a stone, no points)", "", "'INGAME_SCORE_TIP' speaks of rocks without" },
        { "rus", "знак ударного труда. Принесите", "знак спешки. Принесите", "'TUT_L10_SMITHY' speaks of hard-work without" },
    };
    // The rows share one copy, so each must leave the table as it found it, or its fault would
    // still be there for the rows after it.
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.fault);
        const std::string table = std::string("res/xml/string_") + broken.table + ".xml";
        // Must be read before the replacement, since this text is what restores the table
        // afterwards.
        const std::string original = k3test::readTextFile(copy.file(table));
        // A wording that can't be replaced ends the whole test here, so rewording a shipped string
        // means updating its row too.
        ASSERT_TRUE(copy.Replace(table, broken.find, broken.replace)) << broken.find;
        const std::vector<std::string> faults = Check();
        // Restored before the expectation, so the table is whole again whether or not the fault
        // was named.
        k3test::writeTextFile(copy.file(table), original);
        // Other faults may appear beside the expected one, as a single edit can break more than
        // one rule; only the missing message fails the row.
        EXPECT_TRUE(Named(faults, table, broken.fault)) << TextTablesCopy::Joined(faults);
    }
}

// The verbs follow the level's tasks, not the key names: a level whose
// building up is taken off its list leaves its opening page wrong in both
// languages.
TEST_F(GlossaryCheckTest, AVerbIsHeldToTheTasksTheLevelFileSets)
{
    // Here the level file changes and the string tables stay as shipped, so the faults can come
    // only from comparing the two. Nothing is put back, because the copy is not used again after
    // this test.
    ASSERT_TRUE(copy.Replace("res/xml/levels/level08.xml", "text=\"TASK_UPGRADE_HOUSES\"", "text=\"TASK_REPAIR_HOUSES\""));
    const std::vector<std::string> faults = Check();
    // One run covers both languages, so both expectations read the same list.
    EXPECT_TRUE(Named(faults, "res/xml/string_rus.xml", "'LEVEL8_PRETEXT' says \"улучш\" on res/xml/levels/level08.xml"))
        << TextTablesCopy::Joined(faults);
    EXPECT_TRUE(Named(faults, "res/xml/string_eng.xml", "'LEVEL8_PRETEXT' says \"build up\" on res/xml/levels/level08.xml"))
        << TextTablesCopy::Joined(faults);
}

} // namespace glossary
