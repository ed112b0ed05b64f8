/*
 * Checks what the board derives from level settings, bonus slots and buildings, and the texts
 * built for resources and episode tips. The fixture's level carries one setting for each kind of
 * look-up, and the fake buildings supply the base values to which the speed and carry factors are
 * compared. Slots, stock and host texts are changed directly between calls, and the next call is
 * expected to reflect them. Tests that need a different level or a missing manager start the board
 * again.
 */
#include "tests/support/BoardFakes.h"

#include "game/board/board/ResourceTexts.h"

namespace k3test {
namespace {

// A bonus slot with this much time left for the kind.
BonusSlot Slot(float remainingMs, int32_t kind)
{
    BonusSlot slot;
    slot.remainingMs = remainingMs;
    slot.kind = kind;
    return slot;
}

class BoardSettingsTest : public BoardTest {
protected:
    void SetUp() override
    {
        level = MakeLevel("EP02");
        SetSetting(*level, "bonus_speed", "12.5");
        SetSetting(*level, "show_tiles", "yes");
        SetSetting(*level, "show_bounds", "no");
        // A hexadecimal value, so the whole-number look-up has to honour the prefix and return 16.
        SetSetting(*level, "count", "0x10");
        Init(level);
        // These set the base factors: 1 + 0.25 = 1.25 for moving, 1 + 0.5 = 1.5 for actions, and 2
        // for carrying.
        buildings->workshop = 0.25f;
        buildings->blacksmith = 0.5f;
        buildings->store = 2;
    }
    counted::ptr<LevelDescription> level;
};

TEST_F(BoardSettingsTest, LookUpsAnswerPresentAndAbsentSettings)
{
    EXPECT_TRUE(board->HasLevelSetting("bonus_speed"));
    // Setting names are case-sensitive.
    EXPECT_FALSE(board->HasLevelSetting("Bonus_speed"));
    EXPECT_TRUE(board->GetLevelSettingBool("show_tiles"));
    EXPECT_TRUE(board->IsShowTiles());
    EXPECT_FALSE(board->GetLevelSettingBool("show_bounds"));
    EXPECT_EQ(board->GetLevelSettingInt("count"), 16);
    EXPECT_EQ(board->GetLevelSettingInt("absent"), 0);
    EXPECT_FLOAT_EQ(board->GetLevelSettingFloat("bonus_speed"), 12.5f);
    EXPECT_EQ(board->GetLevelSettingString("absent"), "");
    // After ClearLevel the look-up treats the setting as absent and does not raise.
    board->ClearLevel();
    EXPECT_FALSE(board->HasLevelSetting("bonus_speed"));
}

TEST_F(BoardSettingsTest, FactorsFollowBonusSlotsBoostsAndTheDeveloperSwitch)
{
    // Slot kind 4 speeds up walking, 5 work, 3 carrying and 1 the bonus speed. An active walk or
    // work slot sets the factor to 2.0 whatever the building gives, while carrying adds one: 2 + 1
    // = 3. Only the first slot of a kind is looked at, so an expired walk slot hides an active one
    // behind it. The developer boost raises all but the carry bonus.
    struct Case {
        const char* name;
        std::vector<BonusSlot> slots;
        bool developerBoost;
        float move, action, bonus;
        int carry;
    } cases[] = {
        {"nothing", {}, false, 1.25f, 1.5f, 0.0f, 2},
        {"walk expired", {Slot(0.0f, 4)}, false, 1.25f, 1.5f, 0.0f, 2},
        {"first walk slot decides", {Slot(0.0f, 4), Slot(500.0f, 4)}, false, 1.25f, 1.5f, 0.0f, 2},
        {"walk and work", {Slot(10.0f, 4), Slot(10.0f, 5)}, false, 2.0f, 2.0f, 0.0f, 2},
        {"carry and speed", {Slot(10.0f, 3), Slot(10.0f, 1)}, false, 1.25f, 1.5f, 12.5f, 3},
        {"developer", {Slot(0.0f, 4)}, true, 2.0f, 2.0f, 12.5f, 2},
    };
    for (const Case& c : cases) {
        levelClock->slots = c.slots;
        // The boost works only with both flags set, so they are switched together here and taken
        // apart after the loop.
        host.developer = c.developerBoost;
        levelClock->boost = c.developerBoost;
        EXPECT_FLOAT_EQ(board->GetMoveSpeedFactor(), c.move) << c.name;
        EXPECT_FLOAT_EQ(board->GetActionSpeedFactor(), c.action) << c.name;
        EXPECT_FLOAT_EQ(board->GetBonusSpeed(false), c.bonus) << c.name;
        EXPECT_EQ(board->GetCarryBonus(), c.carry) << c.name;
    }
    // The switch alone, without developer mode, changes nothing.
    host.developer = false;
    levelClock->slots.clear();
    EXPECT_FLOAT_EQ(board->GetMoveSpeedFactor(), 1.25f);
    // An active animal gives the bonus speed to the animal's chasers.
    EXPECT_FLOAT_EQ(board->GetBonusSpeed(true), 0.0f);
    // The slots are empty by now, so the 12.5 can come only from the active animal.
    animals->active = true;
    EXPECT_FLOAT_EQ(board->GetBonusSpeed(true), 12.5f);
}

TEST_F(BoardSettingsTest, BonusSpeedIsZeroWithoutTheSetting)
{
    Init(MakeLevel());
    // The slot is active, but it only lets the setting through; with no "bonus_speed" in the level
    // there is nothing to give.
    levelClock->slots = {Slot(100.0f, 1)};
    EXPECT_FLOAT_EQ(board->GetBonusSpeed(false), 0.0f);
}

TEST_F(BoardSettingsTest, FactorsWithoutALevelManagerRaise)
{
    // Has to come before Init, which makes the managers from this table; the new board then has no
    // level manager.
    ManagerMakerTable::Register(ManagerSlot::Level, nullptr);
    Init(MakeLevel());
    EXPECT_TRUE(RaisesNullPointer([&] { board->GetMoveSpeedFactor(); }));
    // Developer mode is checked before the level manager is touched, so the key is harmless until
    // that mode is on.
    EXPECT_NO_THROW(board->KeyChar('D')); // developer mode off: no effect
    host.developer = true;
    EXPECT_TRUE(RaisesNullPointer([&] { board->KeyChar('D'); }));
}

TEST_F(BoardSettingsTest, ResourceLinesShowCountsInDisplayOrder)
{
    host.texts["LINES_COLOR"] = L"^c0c0c0^";
    // A resource with a count of zero is left out along with its comma, and when all are zero the
    // title stands alone.
    struct Case {
        int food, wood, gold, stones, water;
        std::wstring expected;
    } cases[] = {
        {3, 0, 0, 0, 2, L"\n^c0c0c0^Gives:   3|IMG_II_FOOD|,   2|IMG_II_WATER|"},
        {0, 0, 0, 1, 4, L"\n^c0c0c0^Gives:   1|IMG_II_STONES|,   4|IMG_II_WATER|"},
        {0, 0, 0, 0, 0, L"\n^c0c0c0^Gives:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatResourceLine(host, c.food, c.wood, c.gold, c.stones, c.water, L"Gives:"), c.expected);
    // The stock's order in, the player's order out: gold before stones.
    EXPECT_EQ(AppendResourceLineSwapped(host, 0, 0, 5, 2, 0, L"T"),
              L"\n^c0c0c0^T   2|IMG_II_GOLD|,   5|IMG_II_STONES|");
    // Texts that look like formats stay as they are.
    host.texts["LINES_COLOR"] = L"%s%n";
    EXPECT_EQ(AppendResourceLine(host, 1, 0, 0, 0, 0, L"%d"), L"\n%s%n%d   1|IMG_II_FOOD|");
}

TEST_F(BoardSettingsTest, MissingResourcesNameOnlyWhatTheStockLacks)
{
    stock->food = stock->stones = stock->gold = stock->water = 50;
    // Wood is the only shortage: 10 needed less 4 in stock leaves the 6 shown. Food needs 3 of 50
    // and is not mentioned.
    stock->wood = 4;
    ResourceAmounts needs;
    needs.wood = 10;
    needs.food = 3;
    EXPECT_EQ(FormatMissingResources(needs, L"Need"), L"\n^ff0000^Need   6|IMG_II_WOOD|");
    stock->wood = 10;
    // Having exactly enough is no shortage, and with nothing missing even the title is dropped, so
    // callers can append the result as it is.
    EXPECT_EQ(FormatMissingResources(needs, L"Need"), L"");
}

TEST_F(BoardSettingsTest, EpisodeTipsByEpisode)
{
    // Only the two colours are given. The fake host answers any other text with its name in angle
    // brackets, so the expected strings show which texts were asked for.
    host.texts = {{"HEAD_COLOR", L"<h>"}, {"LINES_COLOR", L"<l>"}};
    struct Case {
        const char* episode;
        std::wstring expected;
    } cases[] = {
        {"EP01", L"<h><GAME_FOG_TIP>\n<l><GAME_FOG_TIP_TEXT>"},
        {"EP02", L"<h><GAME_WATER_TIP>\n<l><GAME_WATER_TIP_TEXT>"},
        {"EP04", L"<h><GAME_FIRE_TIP>\n<l><GAME_FIRE_TIP_TEXT>"},
        {"EP03", L"<h><GAME_FOG_TIP>\n<l><GAME_FOG_TIP_TEXT>"},
    };
    for (const Case& c : cases) {
        // The episode belongs to the level description, so each row starts a new level. EP03 gets
        // the same fog tip as EP01.
        Init(MakeLevel(c.episode));
        const Vela::TooltipText tip = board->GetEpisodeTip();
        EXPECT_EQ(tip.text, c.expected) << c.episode;
        EXPECT_EQ(tip.backgroundIndex, 1);
    }
}

} // namespace
} // namespace k3test
