/*
 * Checks what the level manager does with delivered events: the score each one earns, the viking
 * sounds at the start and the fading of afterfires. A table pairs each event with an expected
 * score, and ScoreOf posts it alone on a cleared stock. The same table then runs on a valley
 * board, where every row must give zero. The last two tests set up a level first and look at what
 * starting it triggers.
 */
#include "game/items/LevelItem.h"
#include "tests/game/logic/managers/LogicRig.h"

namespace k3test {
namespace {

// A level item the way the score reads it: subtype, kind and template name.
counted::ptr<BoardItem> MakeItem(const std::string& subtype, const std::string& kind = "_none_",
                                 const std::string& name = "item")
{
    // Built without a template or a board: the score needs just the three fields set below and the
    // item's class.
    counted::ptr<LevelItem> item(new LevelItem());
    item->templateSubtype = subtype;
    item->kindTag = kind;
    item->templateName = name;
    return counted::ptr<BoardItem>(item);
}

// An item of another class (a building's class name is not "LevelItem").
counted::ptr<BoardItem> OtherIdol()
{
    // It has the same subtype as the altar row, so the zero expected for it can come only from its
    // class.
    auto* item = new FakeItem();
    item->subtype = "idol";
    return counted::ptr<BoardItem>(item);
}

// Opens the protected valley flag to the test and inherits the constructors, so it is otherwise
// the ordinary board.
class ValleyBoard : public LevelBoard {
public:
    using LevelBoard::LevelBoard;
    void MakeValley() { valleyMode = true; }
};

class LevelScoreTest : public LogicBoardTest {
protected:
    void SetUp() override { Init(MakeLevel()); }

    // The sender is the item that an event comes from, the extra one a second item sent along.
    // Which of them is judged depends on the event: 27 and 46 look at the extra item, 68 at the
    // sender.
    struct Case {
        const char* what;
        int32_t id;
        int32_t value;
        counted::ptr<BoardItem> sender, extra;
        std::string text;
        int32_t score; // the test globals give every key its own bit
    };

    // The score each event earns, alone.
    int32_t ScoreOf(const Case& c)
    {
        // Cleared before each event so that the result is what this event earned and not a running
        // sum.
        stock->score = 0;
        // A row with a text goes out as a complete event, which carries the text but no extra
        // item. The other rows use the plain call.
        if (!c.text.empty())
            EventsManager::Instance()->PostCompleteEvent(c.id, c.sender, c.text, c.value);
        else
            EventsManager::Instance()->PostEvent(c.id, c.sender, c.value, c.extra);
        Deliver();
        return stock->score;
    }

    std::vector<Case> Cases()
    {
        // With one bit to a key, a wrong sum names its parts: 12 would mean stones and ice
        // together. Rows with 0 are events that must earn nothing, such as 37 with the values 0
        // and 7 just outside 1 to 6. The name "smal" is one letter short of the small crater's
        // mark and scores as a big one.
        return {
            {"bonus", 16, 0, {}, {}, "", 2},
            {"stones", 27, 0, {}, MakeItem("stones"), "", 4},
            {"ice", 27, 0, {}, MakeItem("ice"), "", 8},
            {"other rock", 27, 0, {}, MakeItem("res_stones"), "", 0},
            {"wood", 28, 0, {}, {}, "", 16},
            {"fire", 29, 0, {}, {}, "", 32},
            {"bridge", 33, 0, {}, {}, "", 64},
            {"repair", 35, 0, {}, {}, "", 128},
            {"game building", 37, 1, {}, {}, "", 256},
            {"fortress", 37, 2, {}, {}, "", 512},
            {"house", 37, 3, {}, {}, "", 1024},
            {"fence", 37, 4, {}, {}, "", 2048},
            {"upgrade", 37, 5, {}, {}, "", 4096},
            {"ladder", 37, 6, {}, {}, "", 8192},
            {"built ladder", 48, 6, {}, {}, "", 8192},
            {"built 0", 37, 0, {}, {}, "", 0},
            {"built 7", 37, 7, {}, {}, "", 0},
            {"swamp", 46, 0, {}, MakeItem("swamp"), "", 16384},
            {"crack", 46, 0, {}, MakeItem("crack"), "", 32768},
            {"sands", 46, 0, {}, MakeItem("sands"), "", 65536},
            {"other ground", 46, 0, {}, MakeItem("mud"), "", 0},
            {"rope", 50, 0, {}, {}, "", 131072},
            {"teleport", 54, 0, {}, {}, "", 262144},
            {"road", 59, 0, {}, {}, "", 524288},
            {"altar", 68, 0, MakeItem("idol"), {}, "tag", 1048576},
            {"barbarian", 68, 0, MakeItem("barbarian"), {}, "tag", 2097152},
            {"monk", 68, 0, MakeItem("monk"), {}, "tag", 2097152},
            {"idol guard", 68, 0, MakeItem("breakable"), {}, "tag", 4194304},
            {"small crater", 68, 0, MakeItem("crater", "_none_", "crater_small"), {}, "tag", 8388608},
            {"short name", 68, 0, MakeItem("crater", "_none_", "smal"), {}, "tag", 16777216},
            {"big crater", 68, 0, MakeItem("crater", "_none_", "crater_big"), {}, "tag", 16777216},
            {"artefact", 68, 0, MakeItem("vase", "ARTEFAKT"), {}, "tag", 33554432},
            {"road object", 68, 0, MakeItem("idol"), {}, "road_object", 0},
            {"not a level item", 68, 0, OtherIdol(), {}, "tag", 0},
            {"animal", 80, 0, {}, {}, "", 67108864},
            {"totem", 89, 0, {}, {}, "", 134217728},
        };
    }
};

TEST_F(LevelScoreTest, EveryScoreKeyComesFromTheGlobals)
{
    for (const Case& c : Cases())
        EXPECT_EQ(ScoreOf(c), c.score) << c.what;
}

TEST_F(LevelScoreTest, TheValleyBoardScoresNothing)
{
    auto valley = std::make_unique<ValleyBoard>([this] { return now; }, &logicHost, &logicScene);
    // The flag is set while the pointer still has the derived type, because the board member knows
    // only the base class.
    valley->MakeValley();
    board = std::move(valley);
    // SetUp prepared the board that was just replaced, so the new one needs its own level.
    Init(MakeLevel());
    for (const Case& c : Cases())
        EXPECT_EQ(ScoreOf(c), 0) << c.what;
}

// Nothing is stopped that was not started: a stop of a loop that never ran
// leaves a warning in the log of every level.
TEST_F(LevelScoreTest, LevelStartAndRunningDriveTheVikingSoundsUnlessTheLevelSkipsThem)
{
    // The loop starts with the level-started event. Running the level then stops it and plays the
    // closing sound, in this order.
    const std::vector<std::string> drums{"cycled SND_VIKING_ATTACK", "stop cycled SND_VIKING_ATTACK",
                                         "sound SND_VIKING_ATTACK_END"};
    for (bool skipped : {false, true}) {
        counted::ptr<LevelDescription> description = MakeLevel();
        if (skipped)
            SetSetting(*description, "skip_vikings_sound", "false"); // present is enough
        Init(description);
        // Drops what Init recorded, so the full list can be compared with the drums or with
        // nothing.
        logicHost.calls.clear();
        Post(GameEventId::kLevelStarted);
        Deliver();
        level->SetLevelTime(10000);
        StartRunning();
        EXPECT_EQ(logicHost.calls, skipped ? std::vector<std::string>{} : drums) << skipped;
    }
}

TEST_F(LevelScoreTest, TheLevelsAfterfiresFadeOverTheDayWhenItRuns)
{
    struct Case {
        int32_t t;
        int hideMs;
    };
    // A total of 1361 ms (t 1000) leaves no time to fade: they go at once.
    for (const Case& c : {Case{600000, 817892 - 3000}, Case{1000, 0}}) {
        counted::ptr<LevelDescription> description = MakeLevel();
        AddTemplate(*description, "smoke", "afterfire", "fire", {{0, 0}});
        AddItem(*description, "smoke", 5, 5, "level_hide");
        AddItem(*description, "smoke", 9, 5, "other");
        Init(description);
        // ItemAt takes the row first, while AddItem takes the column first, so the item added at
        // 9, 5 is found at 5, 9. Both get the kind, which leaves the tag as the difference between
        // them.
        ItemAt(5, 5).kindTag = ItemAt(5, 9).kindTag = "AFTERFIRE";
        level->SetLevelTime(c.t);
        // Starting the level sets the hide times, so the kinds and the level time have to be in
        // place by now.
        StartRunning();
        EXPECT_EQ(ItemAt(5, 5).hideMs, c.hideMs) << c.t;
        EXPECT_EQ(ItemAt(5, 9).hideMs, -1) << "other tags stay";
    }
}

} // namespace
} // namespace k3test
