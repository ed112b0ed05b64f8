/*
 * Flies task, bonus and teleport comets through the effects layer and checks what each leaves
 * behind: sounds, events, calls to the board, trails and explosions. A launch adds a comet and
 * starts the shared rocket loop, repeated updates carry it to its target, and the arrival triggers
 * the result for its kind. The fixture holds a fake board and logs for sounds and events, which
 * the tests read after the flight. Events are posted, so they have to be delivered before they can
 * be checked.
 */
#include "framework/util/MersenneTwister.h"
#include "tests/support/SprayRig.h"
#include "toolkit/effects/EffectsLayer.h"
#include "toolkit/effects/IEffectsLayerBoard.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A board with one free slot per bonus kind listed, and items by tag.
struct FakeBoard : IEffectsLayerBoard {
    bool ReserveBonusSlot(int bonusKind, float& x, float& y) override
    {
        // A slot can be taken once: it is erased when handed out, and a second request for that
        // kind fails. On failure x and y stay untouched.
        auto slot = freeSlots.find(bonusKind);
        if (slot == freeSlots.end())
            return false;
        x = slot->second.first;
        y = slot->second.second;
        freeSlots.erase(slot);
        return true;
    }
    void ActivateBonus(int bonusKind, int bonusTime) override { activated.push_back({ bonusKind, bonusTime }); }
    bool ShowItemByTag(const std::string& tag) override
    {
        // The tag is noted even when no item has it, so a test can see that the layer asked.
        shown.push_back(tag);
        return tag == "gate";
    }

    std::map<int, std::pair<float, float>> freeSlots;
    std::vector<std::pair<int, int>> activated;
    std::vector<std::string> shown;
};

class EffectsLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comets and particles may draw on the shared random generator; a fixed seed makes each
        // test run the same way, and TearDown seeds it anew for later tests.
        Vela::GetRandomGenerator().Seed(7);
        files.Image("IMG_SH_BONUS", 8, 40, 5);
        files.Load(media);
        files.ShippedEffects();
        layer.board = &board;
    }
    void TearDown() override { Vela::GetRandomGenerator().Seed(0); }

    // Updates until no comet is left (at most limit steps of 10 ms).
    int FlyAll(int limit = 1000)
    {
        // A comet that never lands makes this return the limit, so a caller can tell an arrival by
        // a result below it.
        int steps = 0;
        while (layer.GetCometCount() > 0 && steps < limit) {
            layer.UpdateItems(10);
            steps++;
        }
        return steps;
    }

    std::vector<std::string> RocketCalls() const
    {
        std::vector<std::string> rocket;
        // Arrival sounds are left out, so the rocket loop's starts and stops can be compared on
        // their own.
        for (const std::string& call : sounds.calls)
            if (call.find("SND_ROCKET") != std::string::npos)
                rocket.push_back(call);
        return rocket;
    }

    k3test::TestHost media;
    k3test::ContentWithManifest files;
    k3test::SprayApp app;
    k3test::SoundLog sounds;
    k3test::EventLog events;
    FakeBoard board;
    // Members are destroyed in reverse order, so the layer, declared last, goes before the board
    // it points to.
    EffectsLayer layer;
};

TEST_F(EffectsLayerTest, IsASeeThroughScreenThatTakesNoClicks)
{
    EXPECT_EQ(layer.width, 1024);
    EXPECT_EQ(layer.height, 768);
    EXPECT_FALSE(layer.mouseVisible);
    EXPECT_TRUE(layer.hasTransparencies);
}

TEST_F(EffectsLayerTest, ATaskCometCurvesIntoTheTaskListThenExplodesAndPostsItsTag)
{
    layer.LaunchTaskComet("well", 500, 400, 900, 60);
    EXPECT_EQ(layer.GetCometCount(), 1u);
    EXPECT_EQ(sounds.calls, std::vector<std::string> { "cycle SND_ROCKET" });
    const int steps = FlyAll();
    EXPECT_LT(steps, 1000) << "it arrives";
    EXPECT_EQ(sounds.calls,
              (std::vector<std::string> { "cycle SND_ROCKET", "play SND_TASK_ON_PANEL", "stop SND_ROCKET" }));
    EXPECT_EQ(layer.GetEffectCount(), 2u) << "the trail living out and the explosion";
    const auto& heard = events.Deliver();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, GameEventId::kTaskCometArrived);
    EXPECT_EQ(heard[0].text, "well");
    EXPECT_EQ(heard[0].sender, &layer);

    // The trail stops emitting and the explosion is a burst: both end.
    int steps2 = 0;
    // 2000 steps give the particles 20 seconds to die out; an endless emitter would leave the
    // count above 0.
    while (layer.GetEffectCount() > 0 && steps2 < 2000) {
        layer.UpdateItems(10);
        steps2++;
    }
    EXPECT_EQ(layer.GetEffectCount(), 0u);
}

// Keeps where comets' image cells are drawn.
struct CellRecorder : Vela::Graphics {
    void DrawImageTransformCell(Vela::VelaImage*, Vela::Transform&, int row, int, float x, float y) override
    {
        cells.push_back({ row, x, y });
    }
    struct Cell {
        int row;
        float x, y;
    };
    std::vector<Cell> cells;
};

TEST_F(EffectsLayerTest, BonusCometsShowTheirKindsRowAndStartAwayFromTheMiddle)
{
    struct Case {
        int kind;
        float y;
        int row;
        bool down;
    };
    // The row is not simply the kind: 5 shows row 3, 2 shows row 1 and 9 falls to row 0. Starts
    // from 100 and 300 first move down and those from 400 and 700 up, so the turn lies between 300
    // and 400.
    for (const Case& c : { Case { 4, 400, 4, false }, Case { 5, 300, 3, true }, Case { 2, 100, 1, true },
                           Case { 9, 700, 0, false } }) {
        // A new layer for each case keeps the comet of the case before out of the recorded cells.
        EffectsLayer fresh;
        FakeBoard slots;
        // Level with the start: the pull leaves the vertical flight alone.
        slots.freeSlots[c.kind] = { 1000, c.y + 58 };
        fresh.board = &slots;
        fresh.LaunchBonusComet(c.kind, 1000, 500, c.y);
        fresh.UpdateItems(10); // takes the comet in and moves it once, before any wobble
        CellRecorder screen;
        fresh.Draw(&screen);
        ASSERT_EQ(screen.cells.size(), 1u) << c.kind;
        EXPECT_EQ(screen.cells[0].row, c.row) << c.kind;
        // The comet starts 58 below the given y: for 400 that is 458, the same height as its slot.
        const float start = c.y + 58;
        if (c.down)
            EXPECT_GT(screen.cells[0].y, start) << "from " << c.y << " it starts downwards";
        else
            EXPECT_LT(screen.cells[0].y, start) << "from " << c.y << " it starts upwards";
    }
}

TEST_F(EffectsLayerTest, ABonusCometWithoutAFreeSlotIsNotLaunchedAtAll)
{
    layer.LaunchBonusComet(3, 20000, 100, 100);
    EXPECT_EQ(layer.GetCometCount(), 0u);
    EXPECT_TRUE(sounds.calls.empty()) << "no rocket loop left running";
    // A launched comet is taken in by the next update, so this step would bring out one that had
    // merely been delayed.
    layer.UpdateItems(10);
    EXPECT_EQ(layer.GetEffectCount(), 0u) << "no trail either";
}

TEST_F(EffectsLayerTest, ABonusCometActivatesItsBonusInItsSlot)
{
    board.freeSlots[1] = { 800, 700 };
    layer.LaunchBonusComet(1, 15000, 200, 500);
    EXPECT_TRUE(board.freeSlots.empty()) << "the slot is taken at launch";
    FlyAll();
    // Kind and time reach the board on landing just as they were given at launch.
    EXPECT_EQ(board.activated, (std::vector<std::pair<int, int>> { { 1, 15000 } }));
    EXPECT_EQ(sounds.calls, (std::vector<std::string> { "cycle SND_ROCKET", "play SND_BONUS_ON_PANEL",
                                                         "play SND_BONUS_ACCELERATION", "stop SND_ROCKET" }));
    const auto& heard = events.Deliver();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, GameEventId::kBonusCometArrived);
    // The event does not name the bonus: its value is 0 although the kind is 1. The board learns
    // the kind from its own call.
    EXPECT_EQ(heard[0].value, 0);
}

TEST_F(EffectsLayerTest, ATeleportCometShowsItsItemAndExplodesEvenWithoutOne)
{
    layer.LaunchTeleportComet("gate", 100, 100, 600, 300);
    // The board knows no item with this tag and answers false, yet the comet has to end like the
    // other one.
    layer.LaunchTeleportComet("nowhere", 700, 500, 200, 200);
    FlyAll();
    EXPECT_EQ(board.shown.size(), 2u);
    EXPECT_EQ(layer.GetEffectCount(), 4u) << "two trails and two explosions";
    EXPECT_EQ(RocketCalls(), (std::vector<std::string> { "cycle SND_ROCKET", "stop SND_ROCKET" }))
        << "one loop for both comets";
    EXPECT_TRUE(events.Deliver().empty());
}

// The level's end clears the layer the moment its last comet has landed,
// before an update takes the dead comet away: the loop it stopped on
// landing is not stopped again (the sound manager warns of that).
TEST_F(EffectsLayerTest, TheRocketLoopIsStoppedOnceWhateverTheCometsAndTheClearingDo)
{
    layer.LaunchTaskComet("well", 500, 400, 900, 60);
    // This stops in the step that logs the loop's end, while the landed comet may still be held.
    // The comet count keeps the test from hanging if that stop is never logged.
    while (RocketCalls().size() < 2 && layer.GetCometCount() > 0)
        layer.UpdateItems(10);
    layer.DeleteAll();
    EXPECT_EQ(RocketCalls(), (std::vector<std::string> { "cycle SND_ROCKET", "stop SND_ROCKET" }));

    // The log is emptied so that the second comet's start and stop are counted alone.
    sounds.calls.clear();
    layer.LaunchTaskComet("well", 500, 400, 900, 60);
    layer.UpdateItems(10);
    layer.DeleteAll();
    EXPECT_EQ(RocketCalls(), (std::vector<std::string> { "cycle SND_ROCKET", "stop SND_ROCKET" }))
        << "a comet cleared in flight stops its loop";
}

} // namespace
