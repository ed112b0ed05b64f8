/*
 * Places two teleports on either side of the wall, each naming the other as its partner, so that
 * the pile at row 22 can be reached only through the pair. The tests follow the link from half
 * closed, through the locked end being opened, to a worker's ride there and back. What the player
 * would see or hear is checked through the notes kept by the recording world. The wall and the
 * items must be laid before Begin(), and the teleport pointers can be fetched only after it.
 */
#include "tests/game/items/passage/PassageRig.h"

namespace k3test {
namespace {

// A locked teleport "near" at row 8, column 20, its exit cell below it at
// row 9; its open partner "far" beyond the wall at row 16, its exit cell
// above it at row 15; a pile further on.
class TeleportTest : public PassageTest {
protected:
    void SetUp() override
    {
        PassageTest::SetUp();
        BuildWall();
        counted::ptr<ItemTemplate> nearEntry = AddItem(*level, "teleport", 20, 8, "near");
        // Column;row offsets: 8 + 1 = 9 here, and 16 - 1 = 15 for the partner, so both exits face
        // the wall.
        nearEntry->gameValues["start_cell"] = "0;1";
        nearEntry->gameValues["locked"] = "true";
        nearEntry->attributes["dest_tag"] = "far";
        counted::ptr<ItemTemplate> farEntry = AddItem(*level, "teleport", 20, 16, "far");
        farEntry->gameValues["start_cell"] = "0;-1";
        farEntry->attributes["dest_tag"] = "near";
        AddItem(*level, "pile", 20, 22);
        // The colour prefix is set to a visible "|", so the expected tooltips can show that it
        // comes before the message.
        media.strings.SetString(L"LINES_COLOR", L"|");
        media.strings.SetString(L"HAVE_NO_KEY", L"no key");
        media.strings.SetString(L"GAME_PATH_BLOCKED", L"blocked");
        Begin();
        nearPort = Item<Teleport>(8, 20);
        // An open teleport leaves its cell to the road: found by its tag.
        farPort = dynamic_cast<Teleport*>(RawPtr(board->FindItemByTag("far")));
    }

    Teleport* nearPort = nullptr;
    Teleport* farPort = nullptr;
};

// A link needs both ends open. The far end is open from the start, but the pile stays out of reach
// as long as the near end is locked.
TEST_F(TeleportTest, ALockedTeleportBlocksItsCellsAndTheOpenPartnerAloneCarriesNobody)
{
    ASSERT_NE(nearPort, nullptr);
    ASSERT_NE(farPort, nullptr);
    EXPECT_EQ(nearPort->GetPartner(), farPort);
    EXPECT_EQ(farPort->GetPartner(), nearPort);
    EXPECT_EQ(Cell(8, 20)->kind, BoardCell::kOccupied);
    EXPECT_FALSE(Cell(9, 20)->linkOpen);
    EXPECT_EQ(Cell(16, 20)->kind, BoardCell::kFree) << "an open teleport's tiles are free";
    EXPECT_EQ(Cell(15, 20)->kind, BoardCell::kLinkEnd);
    EXPECT_TRUE(Cell(15, 20)->linkOpen);
    // Each exit cell points to the other even while one of them is closed; linkOpen alone tells
    // whether an end can be used.
    EXPECT_EQ(RawPtr(Cell(15, 20)->linkedCell), RawPtr(Cell(9, 20)));
    EXPECT_EQ(RawPtr(Cell(9, 20)->linkedCell), RawPtr(Cell(15, 20)));
    EXPECT_FALSE(Accessible(22, 20)) << "one end of the link is still closed";
    // The template's frame is 2, and the open picture is the next one.
    EXPECT_EQ(farPort->frame, 3) << "the open picture";
    EXPECT_FALSE(farPort->IsActive());
    EXPECT_TRUE(farPort->IsCompleted());
    EXPECT_FALSE(farPort->HitTest(farPort->centerX, farPort->centerY));
}

TEST_F(TeleportTest, WithoutTheKeyTheLockedTeleportExplainsWhyAndDimsItsButton)
{
    EXPECT_FALSE(nearPort->IsAccessible());
    EXPECT_EQ(nearPort->GetTooltip(true).text, L"|no key");
    EXPECT_EQ(nearPort->GetTooltip(true).backgroundIndex, 1);
    // The button's look is read after a tick, here and again once the key is found. Column 2 is
    // the dimmed look and column 0 the enabled one.
    Step();
    EXPECT_EQ(nearPort->buttonBar.frameColumn, 2);
    EXPECT_EQ(nearPort->buttonBar.frameRow, 3);
    // The key is still missing at this point, so this also shows that a blocked path is reported
    // ahead of a missing key.
    nearPort->accessible = false;
    EXPECT_EQ(nearPort->GetTooltip(true).text, L"|blocked");
    nearPort->accessible = true;

    passageWorld.key = true;
    Step();
    EXPECT_TRUE(nearPort->IsAccessible());
    EXPECT_EQ(nearPort->buttonBar.frameColumn, 0);
    EXPECT_NE(nearPort->GetTooltip(true).text, L"|no key");
    // The button's circle: radius 32 around (bar x + pixel x, bar y + pixel y).
    const int bx = 8 + 20 * 16;
    // The circle's centre comes to (8 + 320, -8 + 128) = (328, 120). With a radius of 32, 30
    // pixels to the side is a hit and 33 a miss.
    const int by = -8 + 8 * 16;
    EXPECT_TRUE(nearPort->HitTest(bx + 30, by));
    EXPECT_FALSE(nearPort->HitTest(bx + 33, by));
}

TEST_F(TeleportTest, OpeningLaunchesTheCometAndAWorkerVanishesAndShowsAtThePartnerAfterTheTeleportTime)
{
    passageWorld.key = true;
    ASSERT_TRUE(Click(8, 20));
    RunErrand();
    EXPECT_TRUE(events.Has("54")) << "opened";
    EXPECT_FALSE(nearPort->IsLocked());
    EXPECT_EQ(nearPort->frame, 3);
    EXPECT_EQ(Cell(8, 20)->kind, BoardCell::kFree) << "its tiles are freed";
    EXPECT_EQ(Cell(9, 20)->kind, BoardCell::kLinkEnd);
    EXPECT_TRUE(Cell(9, 20)->linkOpen);
    // The comet flies between the middles of the two items' cells: 20 x 16 + 8 = 328, 8 x 16 + 8 =
    // 136 and 16 x 16 + 8 = 264.
    EXPECT_EQ(passageWorld.comets, (std::vector<std::string>{"328,136 -> 328,264"}));
    EXPECT_TRUE(Accessible(22, 20));

    // Drops the notes left by the opening, so the checks below see the ride alone.
    passageWorld.particles.clear();
    passageWorld.sounds.clear();
    events.lines.clear();
    ASSERT_TRUE(Click(22, 20));
    StepUntil([&] { return Worker().inTransfer; });
    // The cell changes at the start of the ride, while the worker stays hidden and still until the
    // time is up.
    EXPECT_EQ(Worker().GetCell(), (NCell{15, 20})) << "at the partner's exit at once";
    EXPECT_FALSE(Worker().drawn);
    EXPECT_EQ(passageWorld.particles, (std::vector<std::string>{"Teleport at 328,136"}));
    EXPECT_EQ(passageWorld.sounds, (std::vector<std::string>{"SND_TELEPORT"}));
    const int x = Worker().x;
    const int ticks = StepUntil([&] { return !Worker().inTransfer; });
    // 300 ms at 10 ms a tick, with one tick of leeway for where in a tick the ride starts.
    EXPECT_NEAR(ticks, 30, 1) << "the teleport time";
    EXPECT_EQ(Worker().x, x) << "still while it waits";
    EXPECT_TRUE(Worker().drawn);
    EXPECT_EQ(passageWorld.particles,
              (std::vector<std::string>{"Teleport at 328,136", "Teleport at 328,264"}));
    EXPECT_TRUE(events.Has("71:near"));
    RunErrand();
    EXPECT_FALSE(Worker().IsBusy()) << "home again through the pair";
}

TEST_F(TeleportTest, OnTheValleyBoardNoCometFlies)
{
    passageWorld.key = true;
    struct ValleyWorld : PassageWorld {
        bool IsValleyBoard(LevelBoard*) override { return true; }
    } valley;
    // This world's own key is still false. CompleteAction() is called directly, and the link opens
    // all the same.
    SetItemWorld(&valley);
    nearPort->CompleteAction();
    EXPECT_TRUE(valley.comets.empty());
    EXPECT_TRUE(Cell(9, 20)->linkOpen);
    // valley is a local object, so the global world pointer must be moved off it before the test
    // returns.
    SetItemWorld(&passageWorld);
}

} // namespace
} // namespace k3test
