/*
 * Follows guards that block the one gap in a wall until they are paid, cleared or start out
 * completed. The fixture prepares the level, each test adds a guard and calls Begin, then either
 * clicks it and lets a worker run the errand or releases it directly. The tests then watch two
 * things that need not happen together: the gap's cell becoming free, and the guard leaving the
 * board after its fade or walk. Tests that go through several guards call Restart between them.
 */
#include "tests/game/items/passage/PassageRig.h"

namespace k3test {
namespace {

// The wall across row 12 has one gap, at column 10; the guard stands in the
// wall beside it and blocks the gap. A pile lies beyond.
class GuardTest : public PassageTest {
protected:
    void SetUp() override
    {
        PassageTest::SetUp();
        BuildWall();
        // Opens the gap in the finished wall, so it must follow BuildWall. With this cell
        // passable, whatever blocks the way to the pile is the guard.
        level->passabilityRows[kWallRow][10] = '1';
        AddItem(*level, "pile", 10, 20);
    }
    counted::ptr<ItemTemplate> AddGuard(const std::string& name, const std::string& tag = "")
    {
        counted::ptr<ItemTemplate> entry = AddItem(*level, name, 11, kWallRow, tag);
        // An offset of column;row from the guard's own cell: column 11 less 1 is 10 in the same
        // row, which is the gap.
        entry->gameValues["start_cell"] = "-1;0";
        return entry;
    }
    // The counted pointer keeps the guard alive after the board lets go of it, so tests can still
    // read its alpha and flags once it has left. Guards that are not an IdolGuard need the type
    // named.
    template <typename T = IdolGuard>
    counted::ptr<T> Guarded()
    {
        counted::ptr<BoardItem> item = board->GetItemAt(kWallRow, 11);
        EXPECT_NE(counted::PtrDynamicCast<T>(item), nullptr);
        return counted::PtrCopyChecked<T>(item);
    }
    // Looks the item up by its address, so the caller must still hold the item, as Guarded makes
    // sure.
    bool OnBoard(const BoardItem* item)
    {
        return RawPtr(board->FindItemRef(item)) != nullptr;
    }
    int GapKind() { return Cell(kWallRow, 10)->kind; }
};

TEST_F(GuardTest, AnIdolPaidByAWorkerOpensItsCellClearsTheFogAndGoes)
{
    AddGuard("idol", "idol1");
    Begin();
    counted::ptr<IdolGuard> idol = Guarded();
    EXPECT_EQ(idol->kindTag, "GUARD");
    EXPECT_EQ(idol->subKind, "IDOL");
    EXPECT_EQ(GapKind(), BoardCell::kImpassable);
    // The base line for the end of the test: the pile at row 20 cannot be reached while the gap is
    // blocked.
    EXPECT_FALSE(Accessible(20, 10));
    EXPECT_EQ(idol->GetTooltip(false).text, L"") << "no tooltip without show_tip";

    ASSERT_TRUE(Click(kWallRow, 11));
    RunErrand();
    EXPECT_TRUE(idol->released);
    EXPECT_TRUE(idol->IsCompleted());
    EXPECT_EQ(GapKind(), BoardCell::kFree);
    EXPECT_EQ(passageWorld.fogClears, 1);
    // Looks through the whole list, since other sounds may be played before or after this one
    // during the errand.
    EXPECT_NE(std::find(passageWorld.sounds.begin(), passageWorld.sounds.end(), "SND_ALTAR"),
              passageWorld.sounds.end());
    // The part after the colon is the tag given to AddGuard, which is how the report is tied to
    // this guard.
    EXPECT_TRUE(events.Has("68:idol1")) << "reported to the level tasks";
    EXPECT_FALSE(OnBoard(RawPtr(idol)));
    // The test still holds the idol, so it can be asked directly: even at its own centre it no
    // longer takes a click.
    EXPECT_FALSE(idol->HitTest(idol->centerX, idol->centerY));
    EXPECT_TRUE(Accessible(20, 10));
}

TEST_F(GuardTest, AnIdolOrBreakableThatStartsCompletedIsGoneWithItsCellOpenAfterLoading)
{
    for (const char* name : {"idol", "breakable"}) {
        AddGuard(name)->gameValues["action_complete"] = "true";
        Begin();
        // The cell is open straight after Begin, before any time has passed; the item itself
        // leaves the board with the step that follows.
        EXPECT_EQ(GapKind(), BoardCell::kFree) << name;
        EXPECT_GE(passageWorld.fogClears, 1) << name;
        Step();
        EXPECT_FALSE(board->GetItemAt(kWallRow, 11).IsValid()) << name;
        EXPECT_TRUE(Accessible(20, 10)) << name;
        // Gives the next guard a fresh start, as both use the same cell.
        Restart();
    }
}

TEST_F(GuardTest, APaidCartStaysForItsPauseThenFadesAndGoesWhileItsCellIsOpenAtOnce)
{
    AddGuard("cart");
    Begin();
    counted::ptr<IdolGuard> cart = Guarded();
    // Released without a worker, so the times measured below hold no walking or work.
    cart->Release();
    EXPECT_EQ(GapKind(), BoardCell::kFree);
    EXPECT_EQ(passageWorld.sounds.back(), "SND_CART");
    EXPECT_FALSE(cart->HitTest(cart->centerX, cart->centerY));
    const int still = StepUntil([&] { return cart->alpha < 1.0f; });
    // Steps are 10 ms, so the pause takes 150 of them, and one more makes the first drop in alpha
    // visible.
    EXPECT_NEAR(still, 151, 2) << "1500 ms of pause";
    const int fading = StepUntil([&] { return !OnBoard(RawPtr(cart)); });
    // Counted from the first faded step: 1000 ms in steps of 10 ms is 100.
    EXPECT_NEAR(fading, 100, 2) << "a 1000 ms fade";
    EXPECT_LE(cart->alpha, 0.0f);
}

TEST_F(GuardTest, ABreakableFadesOverItsWorkShowingItsRemainsAndNeverOnItsTimer)
{
    AddGuard("breakable");
    Begin();
    counted::ptr<IdolGuard> breakable = Guarded();
    // Three seconds without a worker leave the picture whole, so the fade seen later must come
    // from the work.
    Steps(300);
    EXPECT_EQ(breakable->alpha, 1.0f) << "its timer never starts";

    ASSERT_TRUE(Click(kWallRow, 11));
    // The worker has to walk there first; counting before the work runs would spend the steps on
    // the way.
    StepUntil([&] { return breakable->actionRunning; });
    const int work = breakable->timeForAction;
    ASSERT_GT(work, 0);
    // Half the work in 10 ms steps: with a work time of 1000 ms this is 50 steps, or 500 ms.
    Steps(work / 20);
    EXPECT_NEAR(breakable->alpha, 0.5f, 0.1f) << "half the work, half the picture";
    CelLog drawn;
    breakable->Draw(&drawn);
    // Cels are logged in drawing order, so the 3 drawn first lies beneath the 0.
    EXPECT_EQ(drawn.cels, (std::vector<int>{3, 0})) << "the remains under the fading picture";
    RunErrand();
    EXPECT_EQ(GapKind(), BoardCell::kFree);
    EXPECT_FALSE(OnBoard(RawPtr(breakable)));
    EXPECT_TRUE(Accessible(20, 10));
}

TEST_F(GuardTest, APaidBarbarianFadesAwayAndLeavesTheBoardAsAMonkWalksOff)
{
    struct Case {
        const char* name;
        const char* sound;
        // The barbarian's fade; the monk goes when its walking strip ends.
        int leaveMs;
    };
    for (const Case& c : {Case{"barbarian", "", 1000}, Case{"monk", "SND_MONK", 0}}) {
        AddGuard(c.name, "barb");
        Begin();
        // Both cases are plain Guard items and share the BARBARIAN kind, though their templates
        // differ.
        counted::ptr<Guard> guard = Guarded<Guard>();
        EXPECT_EQ(guard->subKind, "BARBARIAN");
        ASSERT_TRUE(Click(kWallRow, 11)) << c.name;
        StepUntil([&] { return guard->released; });
        EXPECT_TRUE(guard->IsLeaving()) << c.name;
        // Paying sets released and starts the leaving; completion waits until the guard is off the
        // board, as checked again below.
        EXPECT_FALSE(guard->IsCompleted()) << c.name << " is completed when gone";
        // An empty sound means that none is checked for this case, and a leaveMs of 0 likewise
        // skips the timing.
        if (*c.sound) {
            EXPECT_EQ(passageWorld.sounds.back(), c.sound);
        }
        const int ticks = StepUntil([&] { return !OnBoard(RawPtr(guard)); }, 20000);
        if (c.leaveMs > 0) {
            EXPECT_NEAR(ticks * 10, c.leaveMs, 30) << c.name;
        }
        EXPECT_TRUE(events.Has("68:barb")) << c.name << " reported to the level tasks once paid";
        EXPECT_TRUE(guard->IsCompleted()) << c.name;
        EXPECT_NE(Cell(kWallRow, 11)->kind, BoardCell::kOccupied) << c.name << "'s cells are free";
        // Lets the worker finish the errand before the board is started again for the next case.
        RunErrand();
        Restart();
    }
}

TEST_F(GuardTest, AGuardsIdlePictureRepeatsNineToTwelveTimesBeforeItsExtraPictureOnce)
{
    AddGuard("barbarian");
    Begin();
    counted::ptr<Guard> guard = Guarded<Guard>();
    // The idle loop is told apart from the extra picture by comparing image pointers, so one must
    // exist; at throws if there is none.
    Vela::VelaImage* extra = guard->extraImages.at(0);
    for (int cycle = 0; cycle < 2; cycle++) {
        int repeats = 0;
        int last = -1;
        int ticks = 0;
        while (guard->figure.GetCurrentPart()->image != extra && ticks++ < 20000) {
            const int frame = guard->figure.GetCurrentPart()->GetFrame();
            // A cel number lower than the one before means the strip began again, and last below 0
            // counts the first pass. Cels 0, 1, 2, 0, 1 thus make two repeats.
            if (frame < last || last < 0)
                repeats++;
            last = frame;
            // Moves the guard's picture alone; ticks ends the loop if the extra picture never
            // comes.
            guard->UpdateVisuals(10);
        }
        EXPECT_GE(repeats, 9) << "cycle " << cycle;
        EXPECT_LE(repeats, 12) << "cycle " << cycle;
        // Waits for the extra picture to give way to the idle one, so the second cycle counts from
        // a new idle run.
        StepUntil([&] { return guard->figure.GetCurrentPart()->image != extra; }, 20000);
        guard->UpdateVisuals(0);
    }
}

} // namespace
} // namespace k3test
