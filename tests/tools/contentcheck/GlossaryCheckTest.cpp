#include "tests/tools/contentcheck/TextTablesCopy.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/GlossaryCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace glossary {

using k3test::TextTablesCopy;

// Word beginnings in any letter case, "ё" read as "е", a phrase's stems
// word after word.
TEST(GlossaryWords, APhraseIsSaidByWordsThatBeginWithItsStems)
{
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
    for (const auto& entry : cases)
        EXPECT_EQ(GlossaryCheck::Says(entry.text, entry.phrase), entry.said)
            << fs::path(entry.text).string() << " / " << fs::path(entry.phrase).string();
}

// The game's string tables checked against the glossary, in a copy.
class GlossaryCheckTest : public ::testing::Test {
protected:
    std::vector<std::string> Check()
    {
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

    TextTablesCopy copy;
};

TEST_F(GlossaryCheckTest, TheShippedTablesKeepToTheGlossary)
{
    EXPECT_EQ(TextTablesCopy::Joined(Check()), "");
}

// Each fault the issue found, put back: the check names it.
TEST_F(GlossaryCheckTest, EachWordingFaultPutBackIsNamed)
{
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
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.fault);
        const std::string table = std::string("res/xml/string_") + broken.table + ".xml";
        const std::string original = k3test::readTextFile(copy.file(table));
        ASSERT_TRUE(copy.Replace(table, broken.find, broken.replace)) << broken.find;
        const std::vector<std::string> faults = Check();
        k3test::writeTextFile(copy.file(table), original);
        const std::string where = table + ": ";
        bool named = false;
        for (const std::string& fault : faults)
            named = named || (fault.rfind(where, 0) == 0 && fault.find(broken.fault) != std::string::npos);
        EXPECT_TRUE(named) << TextTablesCopy::Joined(faults);
    }
}

} // namespace glossary
