/*
 * Follows single tasks through their countdown: Init sets the target and the remaining count,
 * Advance lowers it and signals the end through the host, and FormatText writes the display line.
 * Resource tasks take their remaining count from the host's stock instead. The host is set on the
 * class and not on a task, so the fixture installs its recording host before each test and removes
 * it afterwards.
 */
#include "LevelContentRig.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/levels/LevelTaskHost.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <map>

namespace {

class RecordingHost : public LevelTaskHost {
public:
    // The map's operator[] adds a zero for a resource that was never set, so an unknown resource
    // reads as an empty stock.
    int StockAmount(const std::string& resource) override { return stock[resource]; }
    void PlaySound(const std::string& soundId) override { sounds.push_back(soundId); }
    void PostEvent(int eventId, LevelTask*) override { events.push_back(eventId); }

    std::map<std::string, int> stock;
    std::vector<std::string> sounds;
    std::vector<int> events;
};

class LevelTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LevelTask::SetHost(&host);
        strings.Set(L"TEXT", L"Build");
        // The number in the key names the plural range: 1 for a single house, 2 for a few, 5 for
        // many.
        strings.Set(L"GAME_TASK_TOWNSHIP_1_LEFT", L"(1 house left)");
        strings.Set(L"GAME_TASK_TOWNSHIP_2_LEFT", L"(%d houses left)");
        strings.Set(L"GAME_TASK_TOWNSHIP_5_LEFT", L"(%d houses, many)");
        // The count text for tags without texts of their own; the gold and bridge tasks below use
        // it.
        strings.Set(L"GAME_TASK_X_LEFT", L"(%d left)");
    }
    // The host is a member of the fixture and dies with it, so the class must not keep pointing at
    // it.
    void TearDown() override { LevelTask::SetHost(nullptr); }

    std::wstring Line(LevelTask& task)
    {
        // The arguments are the prefix, the mark of a finished task and the mark of an open one.
        // The result is left in task.line.
        task.FormatText(L"> ", L"[x] ", L"[ ] ");
        return task.line;
    }

    RecordingHost host;
    k3test::StringTableHost strings;
};

TEST_F(LevelTaskTest, InitClampsTheTargetAndRecognisesResourceTags)
{
    struct Case {
        int count;
        const char* tag;
        int target;
        bool resource;
    };
    // Counts below 1 are raised to 1. The resource mark is the prefix with its underscore:
    // "resource_" alone is enough, "resource" and "resources_gold" are not.
    const Case cases[] = {
        { 0, "house", 1, false },          { -4, "house", 1, false },       { 3, "house", 3, false },
        { 5, "resource_gold", 5, true },   { 1, "resource_", 1, true },     { 1, "resource", 1, false },
        { 1, "resources_gold", 1, false },
    };
    for (const Case& c : cases) {
        LevelTask task;
        task.Init(c.count, "TEXT", c.tag);
        EXPECT_EQ(task.target, c.target) << c.tag;
        EXPECT_EQ(task.remaining, c.target) << c.tag;
        EXPECT_EQ(task.isResourceTask, c.resource) << c.tag;
        EXPECT_EQ(task.text, L"Build");
        EXPECT_FALSE(task.done);
    }
}

TEST_F(LevelTaskTest, AdvanceFinishesAtZeroAndRepeatsItsSignalsWhenAdvancedAgain)
{
    LevelTask township;
    township.Init(3, "TEXT", "township");
    township.Advance();
    township.Advance();
    EXPECT_TRUE(host.sounds.empty());
    // The count goes 3, 2, 1, 0, and only this third step reaches zero and signals.
    township.Advance();
    EXPECT_TRUE(township.done);
    EXPECT_EQ(host.sounds, (std::vector<std::string> { "SND_TASKEND" }));
    EXPECT_EQ(host.events, (std::vector<int> { 76 }));
    // The count stays at 0, but the sound and the event go out again. A caller that wants one
    // signal has to look at done first.
    township.Advance();
    EXPECT_EQ(township.remaining, 0);
    EXPECT_EQ(host.sounds.size(), 2u);
    EXPECT_EQ(host.events, (std::vector<int> { 76, 76 }));

    LevelTask fence, other;
    fence.Init(1, "TEXT", "fence");
    other.Init(1, "TEXT", "bridge");
    fence.Advance();
    other.Advance();
    // The fence ends with the same event as the township, 76; the bridge ends with 77.
    EXPECT_EQ(host.events, (std::vector<int> { 76, 76, 77 }));
    EXPECT_TRUE(other.done);
}

TEST_F(LevelTaskTest, LinesShowTheCountTextForThePluralRangeOfTheRemainingCount)
{
    LevelTask task;
    task.Init(6, "TEXT", "township");
    EXPECT_EQ(Line(task), L"> [ ] Build   "); // nothing counted yet
    // The steps add up on one task: 6 - 2 = 4, then 3, then 3 - 2 = 1. Both 4 and 3 take the text
    // for a few, 1 its own text without a number.
    const std::pair<int, std::wstring> steps[] = {
        { 2, L"> [ ] Build (4 houses left)   " },
        { 1, L"> [ ] Build (3 houses left)   " },
        { 2, L"> [ ] Build (1 house left)   " },
    };
    for (const auto& [advances, expected] : steps) {
        for (int i = 0; i < advances; i++)
            task.Advance();
        EXPECT_EQ(Line(task), expected);
    }
    task.Advance();
    // A finished task loses its count text but keeps the three trailing spaces.
    EXPECT_EQ(Line(task), L"> [x] Build   ");

    LevelTask many;
    many.Init(9, "TEXT", "township");
    many.Advance();
    EXPECT_EQ(Line(many), L"> [ ] Build (8 houses, many)   ");
}

TEST_F(LevelTaskTest, ResourceTasksCountTheStock)
{
    LevelTask gold;
    gold.Init(100, "TEXT", "resource_gold");
    host.stock["gold"] = 30;
    // 100 wanted less 30 in stock leaves 70. No update is called here: formatting a resource task
    // reads the stock by itself.
    EXPECT_EQ(Line(gold), L"> [ ] Build (70 left)   ");
    host.stock["gold"] = 130;
    // A surplus of 30 counts as 0 left, not -30. The task is still shown as open, since only
    // Advance finishes it.
    EXPECT_EQ(Line(gold), L"> [ ] Build (0 left)   ");
    EXPECT_EQ(gold.remaining, 0);
    // A stock far below zero leaves more to gather, never a wrapped remainder.
    host.stock["gold"] = INT32_MIN;
    gold.UpdateResourceRemaining();
    // 100 - (-2147483648) is 2147483748, which is 101 more than an int32_t can hold, so the result
    // stops at the maximum.
    EXPECT_EQ(gold.remaining, INT32_MAX);

    LevelTask bare;
    bare.Init(5, "TEXT", "resource_");
    bare.UpdateResourceRemaining();
    EXPECT_EQ(bare.remaining, 5);
}

// The count texts come from the string tables: whatever they hold, they are
// never a format for the formatter.
TEST_F(LevelTaskTest, CountTextsAreNeverUsedAsFormats)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    };
    // Only the first %d or %i becomes the number, and %% becomes one percent sign. Everything
    // else, a second %d or a lone % included, is copied as it stands.
    const Case cases[] = {
        { L"%d left", L"7 left" },        { L"%i left", L"7 left" },     { L"100%% %d", L"100% 7" },
        { L"%s %d %n", L"%s 7 %n" },     { L"%d of %d", L"7 of %d" },   { L"none", L"none" },
        { L"%", L"%" },                   { L"%ls%x", L"%ls%x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCountText(c.format, 7), c.expected) << c.expected;

    strings.Set(L"GAME_TASK_X_LEFT", L"%s%s%s%n left %d");
    LevelTask task;
    task.Init(3, "TEXT", "bridge");
    task.Advance();
    // The same rule on the way through Advance and FormatText: the first %d becomes 3 - 1 = 2, and
    // %s and %n stay as text.
    EXPECT_EQ(Line(task), L"> [ ] Build %s%s%s%n left 2   ");
}

} // namespace
