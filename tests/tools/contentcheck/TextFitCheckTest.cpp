#include "tests/tools/contentcheck/TextTablesCopy.h"
#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/TextFitCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace textfit {

using k3test::TextTablesCopy;

// The text-fit check over a copy of the game's content.
class TextFitCheckTest : public ::testing::Test {
protected:
    std::vector<std::string> Check(const std::vector<std::string>& levels = { "level01", "level20", "level40" })
    {
        const fs::path previous = fs::current_path();
        fs::current_path(copy.path());
        FaultList faults;
        ContentIndex index;
        if (index.Load(faults))
            TextFitCheck::Run(index, K3_TEXT_BOXES, levels, faults);
        fs::current_path(previous);
        return faults.Lines();
    }

    TextTablesCopy copy;
};

// Every text of both tables fits its box, and each level's task line and
// loading page fit at their longest.
TEST_F(TextFitCheckTest, TheShippedTextsFitTheirBoxes)
{
    const std::vector<std::string> longest { "level01", "level10", "level19", "level20",
                                             "level39", "level40", "level41" };
    EXPECT_EQ(TextTablesCopy::Joined(Check(longest)), "");
}

// A text made too long for one kind of box.
struct TooLong {
    const char* what;
    const char* find;
    const char* replace;
    const char* fault;
};

const TooLong kTooLong[] = {
    { "button label", R"(<String id="CONTINUE">Продолжить</String>)",
      R"(<String id="CONTINUE">Продолжить прохождение</String>)",
      "res/xml/string_rus.xml: 'CONTINUE' is " },
    { "dialog text the code sets", R"(<String id="SURE_TO_REPLAY">Начать уровень заново?</String>)",
      R"(<String id="SURE_TO_REPLAY">Начать уровень заново? Начать уровень заново? Начать уровень заново?)"
      R"( Начать уровень заново? Начать уровень заново? Начать уровень заново?</String>)",
      "res/xml/string_rus.xml: 'SURE_TO_REPLAY' is " },
    { "task line", R"(<String id="TASK_REPAIR_HOUSES">Почините дома</String>)",
      R"(<String id="TASK_REPAIR_HOUSES">Почините все дома деревни, которые сгорели, сломались)"
      R"( или развалились за долгую холодную зиму, и не забудьте про сараи, колодцы, мосты, заборы,)"
      R"( мельницы, кузницы, пекарни, лавки, конюшни, погреба, бани и всё остальное</String>)",
      "res/xml/string_rus.xml: the task" },
    { "tooltip", R"(<String id="ITEM_TREE">Tree</String>)",
      R"(<String id="ITEM_TREE">A tree, tall and green, that your workers may fell for the wood it gives,)"
      R"( as many trees as they like</String>)",
      "res/xml/string_eng.xml: 'ITEM_TREE' is " },
    { "banner", R"(<String id="GAME_WIN_TEXT">Well done!\nLevel complete</String>)",
      R"(<String id="GAME_WIN_TEXT">Well done!\nLevel complete\nOn to the next one</String>)",
      "res/xml/string_eng.xml: 'GAME_WIN_TEXT' is " },
};

// A case per kind of box: each is a whole check of both tables, and under
// the sanitizers the five in a row pass the time one test may take.
class ATextTooLongForItsBox : public TextFitCheckTest, public ::testing::WithParamInterface<TooLong> {};

// Faults naming the key, the table, the box and the overflow, and no other.
TEST_P(ATextTooLongForItsBox, IsAFaultNamingIt)
{
    const TooLong& broken = GetParam();
    const bool russian = std::string(broken.fault).find("rus") != std::string::npos;
    const std::string table = russian ? "res/xml/string_rus.xml" : "res/xml/string_eng.xml";
    ASSERT_TRUE(copy.Replace(table, broken.find, broken.replace)) << broken.find;
    const std::vector<std::string> faults = Check({ "level01" });
    // A text shown in several boxes is a fault in each it leaves.
    ASSERT_FALSE(faults.empty());
    for (const std::string& fault : faults) {
        EXPECT_EQ(fault.rfind(broken.fault, 0), 0u) << fault;
        EXPECT_NE(fault.find(" px "), std::string::npos) << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKindOfBox, ATextTooLongForItsBox, ::testing::ValuesIn(kTooLong),
                         [](const ::testing::TestParamInfo<TooLong>& info) {
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(TextFitCheckTest, AKeyShownNowhereTheCheckKnowsIsAFault)
{
    for (const char* table : { "res/xml/string_eng.xml", "res/xml/string_rus.xml" })
        ASSERT_TRUE(copy.Replace(table, "</Properties>", R"(<String id="SOMEWHERE_NEW">New</String></Properties>)"));
    const std::vector<std::string> faults = Check({});
    ASSERT_EQ(faults.size(), 2u) << TextTablesCopy::Joined(faults);
    EXPECT_NE(faults[0].find("'SOMEWHERE_NEW' is shown in no box"), std::string::npos) << faults[0];
}

} // namespace textfit
