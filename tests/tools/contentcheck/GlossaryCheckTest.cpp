#include "tests/support/TempDir.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/GlossaryCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace glossary {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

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

// The game's string tables checked against the glossary, in a copy whose
// texts a case may change.
class GlossaryCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path res = fs::path(copy.path()) / "res";
        fs::create_directories(res);
        fs::copy(fs::path(K3_SOURCE_ROOT) / "res" / "xml", res / "xml", fs::copy_options::recursive);
    }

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

    k3test::TempDir copy;
};

TEST_F(GlossaryCheckTest, TheShippedTablesKeepToTheGlossary)
{
    EXPECT_EQ(Joined(Check()), "");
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
        const std::string path = copy.file(std::string("res/xml/string_") + broken.table + ".xml");
        const std::string original = k3test::readTextFile(path);
        std::string text = original;
        const size_t at = text.find(broken.find);
        ASSERT_NE(at, std::string::npos) << broken.find;
        k3test::writeTextFile(path, text.replace(at, std::string(broken.find).size(), broken.replace));
        const std::vector<std::string> faults = Check();
        k3test::writeTextFile(path, original);
        const std::string where = std::string("res/xml/string_") + broken.table + ".xml: ";
        bool named = false;
        for (const std::string& fault : faults)
            named = named || (fault.rfind(where, 0) == 0 && fault.find(broken.fault) != std::string::npos);
        EXPECT_TRUE(named) << Joined(faults);
    }
}

} // namespace glossary
