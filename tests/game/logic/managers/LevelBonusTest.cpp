/*
 * Follows bonus slots from reservation through activation to expiry on a running level. Reserving
 * marks a slot as pending while the bonus flies to its panel, and activating starts its countdown.
 * Four slots are shared by whichever kinds ask first, while the clock bonus has one of its own
 * with different rules. Time moves through Run, and the resulting events are read after delivery.
 */
#include "tests/game/logic/managers/LogicRig.h"

namespace k3test {
namespace {

class LevelBonusTest : public LogicBoardTest {
protected:
    void SetUp() override
    {
        Init(MakeLevel());
        // Far longer than any run in these tests, so the level cannot end while a slot is being
        // watched.
        level->SetLevelTime(600000);
        level->SetDefaultBonusTime(500);
        StartRunning();
    }
    // Packs id and value into one number, id * 10 + value: 144 is event 14 for kind 4. This stays
    // readable only while the kinds have one digit.
    std::vector<int32_t> BonusEvents()
    {
        Deliver();
        std::vector<int32_t> out;
        for (size_t i = 0; i < events.ids.size(); i++)
            if (events.ids[i] == GameEventId::kBonusActivated || events.ids[i] == GameEventId::kBonusExpired)
                out.push_back(events.ids[i] * 10 + events.values[i]);
        return out;
    }

    EventRecorder events;
};

TEST_F(LevelBonusTest, FourSlotsAreReservedByKindAndTheClockHasItsOwn)
{
    // Asking is enough to take a slot: the lookup reserves a free one for the kind, which is why
    // the later request for kind 6 finds none.
    BonusSlot* boots = level->GetBonusSlot(1);
    ASSERT_NE(boots, nullptr);
    EXPECT_EQ(level->GetBonusSlot(1), boots) << "the same kind takes the same slot";
    ASSERT_NE(level->GetBonusSlot(3), nullptr);
    ASSERT_NE(level->GetBonusSlot(4), nullptr);
    ASSERT_NE(level->GetBonusSlot(5), nullptr);
    EXPECT_EQ(level->GetBonusSlot(6), nullptr) << "all four hold other kinds";
    level->ActivateBonus(6, 1000); // no slot: nothing happens
    BonusSlot* clock = level->GetBonusSlot(LevelManager::kClockBonusKind);
    EXPECT_EQ(clock, level->GetClockSlot());
    EXPECT_EQ(clock->kind, 2);
    Deliver();
    EXPECT_TRUE(BonusEvents().empty());
}

TEST_F(LevelBonusTest, AFlightReservesThenActivationRunsTheSlotUntilItExpires)
{
    level->SetBonusPanelPoint(0, 700.0f, 20.0f);
    float x = 0, y = 0;
    ASSERT_TRUE(level->ReserveBonusSlot(4, x, y));
    EXPECT_EQ(x, 700.0f);
    EXPECT_EQ(y, 20.0f);
    // A reference to the live slot, so the checks below see it change without fetching it again.
    const BonusSlot& slot = level->GetBonusSlots()[0];
    EXPECT_TRUE(slot.pending);
    Run(1000);
    EXPECT_EQ(slot.kind, 4) << "a pending slot waits for its flight";
    EXPECT_FALSE(board->GetMoveSpeedFactor() == 2.0f) << "not running while pending";

    level->ActivateBonus(4, 0); // the level's default time, 500 ms
    EXPECT_FALSE(slot.pending);
    EXPECT_EQ(slot.durationMs, 500);
    EXPECT_EQ(slot.fraction, 1.0f);
    EXPECT_EQ(board->GetMoveSpeedFactor(), 2.0f);
    Run(250);
    // Half of the 500 ms is left. The next 300 ms go past the end, which frees the slot.
    EXPECT_FLOAT_EQ(slot.fraction, 0.5f);
    Run(300);
    EXPECT_EQ(slot.kind, 0) << "freed when it ran out";
    EXPECT_EQ(BonusEvents(), (std::vector<int32_t>{144, 154}));
}

TEST_F(LevelBonusTest, AGivenTimeWinsOverTheDefaultAndNegativeTimesAreZero)
{
    level->ActivateBonus(5, 2000);
    EXPECT_EQ(level->GetBonusSlots()[0].durationMs, 2000);
    level->ActivateBonus(3, -40);
    // Kind 5 holds the first slot, so kind 3 takes the second. A duration of zero does not leave
    // it running.
    EXPECT_EQ(level->GetBonusSlots()[1].durationMs, 0);
    EXPECT_FALSE(level->GetBonusSlots()[1].IsRunning());
}

TEST_F(LevelBonusTest, TakingARunningKindAgainStopsItsTimerUntilTheNewFlightLands)
{
    level->ActivateBonus(1, 400);
    Run(100);
    float x, y;
    ASSERT_TRUE(level->ReserveBonusSlot(1, x, y));
    Run(1000);
    // 100 of the 400 ms were used before the new reservation. The following second takes nothing
    // more.
    EXPECT_EQ(level->GetBonusSlots()[0].remainingMs, 300.0f) << "stopped while the flight is under way";
    level->ActivateBonus(1, 400);
    EXPECT_EQ(level->GetBonusSlots()[0].remainingMs, 400.0f) << "restarted with the full duration";
}

TEST_F(LevelBonusTest, TheClockSlotCountsDownEvenWhilePending)
{
    level->ActivateBonus(LevelManager::kClockBonusKind, 400);
    float x, y;
    ASSERT_TRUE(level->ReserveBonusSlot(LevelManager::kClockBonusKind, x, y));
    Run(100);
    EXPECT_EQ(level->GetClockSlot()->remainingMs, 300.0f);
    Run(300);
    EXPECT_EQ(BonusEvents(), (std::vector<int32_t>{142, 152}));
    // The clock ran its full 400 ms and sent its expiry while pending. Its kind stays, so the
    // flight still has a slot to land in.
    EXPECT_EQ(level->GetClockSlot()->kind, 2) << "a pending clock slot is not cleared";
}

TEST_F(LevelBonusTest, NoSlotCountsDownOnceTheTasksAreDone)
{
    level->ActivateBonus(3, 300);
    // The check on an empty task list marks the tasks complete, and that stops the countdown at
    // its full 300 ms.
    level->CheckTaskList(); // no tasks: all done
    Run(1000);
    EXPECT_EQ(level->GetBonusSlots()[0].remainingMs, 300.0f);
    EXPECT_TRUE(level->AreTasksComplete());
}

} // namespace
} // namespace k3test
