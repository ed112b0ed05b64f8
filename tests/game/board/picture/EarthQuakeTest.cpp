/*
 * Drives an EarthQuake by hand through Start, Update and Draw, and checks its timing, offsets,
 * snapshot, sound and end event. The first fixture gives it a recording sound player and a painted
 * fake board, draws into an off-screen target and inspects the pixels read back. Its events pass
 * through a fresh EventsManager into a log, which fills only when a test calls ProcessEvents. The
 * second fixture lets the quake use the game's player and listens to the mixer's samples instead.
 */
#include "engine/window/KWindow.h"
#include "framework/media/NPlayer.h"
#include "framework/media/VelaImage.h"
#include "game/board/picture/EarthQuake.h"
#include "platform/d3d/D3DTesting.h"
#include "tests/support/MixerHostTest.h"
#include "tests/game/board/picture/PicturePixelTest.h"
#include "tests/support/ResourceManifest.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class EventLog : public EventListener {
public:
    // Copies the three fields out, so an entry stays readable whatever becomes of the event
    // object.
    void OnEvent(Event* event) override { events.push_back({ event->GetId(), event->GetSender(), event->GetValue() }); }
    struct Entry {
        int32_t id;
        void* sender;
        int32_t value;
    };
    std::vector<Entry> events;
};

class EarthQuakeTest : public k3test::PicturePixelTest {
protected:
    // The manager is created but not kept: tests find it again through EventsManager::Instance(),
    // and TearDown drops it. It holds the address of log, a fixture member that is still alive at
    // that point.
    void SetUp() override
    {
        PicturePixelTest::SetUp();
        (new EventsManager())->AddListener(&log);
    }
    void TearDown() override
    {
        testing::DropEventsManager();
        PicturePixelTest::TearDown();
    }
    std::vector<uint32_t> DrawShake(const std::string& name)
    {
        Vela::Graphics g(target.get(), false, true);
        quake.Draw(g);
        return ReadBack(name);
    }

    EventLog log;
    k3test::RecordedSounds sounds;
    k3test::PaintedSnapshot board;
    // Has to stay below sounds, which its initialiser takes: members are built in declaration
    // order and destroyed in reverse.
    EarthQuake quake { sounds };
};

TEST_F(EarthQuakeTest, ShakesFifteenHundredMillisecondsThenPostsEvent65)
{
    quake.Start(&board, 3.0f);
    EXPECT_TRUE(quake.IsActive());
    EXPECT_EQ(board.shots, 1);
    EXPECT_EQ(sounds.played, std::vector<std::string> { "SND_EARTHQUAKE" });
    ASSERT_NE(quake.GetSnapshot(), nullptr);
    EXPECT_EQ(quake.GetSnapshot()->GetWidth(), 1024);
    EXPECT_EQ(quake.GetSnapshot()->GetHeight(), 718);

    quake.Update(0);
    EXPECT_EQ(quake.GetOffsetX(), 0.0f) << "no time, no shake";
    EXPECT_EQ(quake.GetOffsetY(), 0.0f);
    quake.Update(7);
    // 7 ms gives 7 x 80 = 560 for x and 7 x 45 = 315 for y, each sine scaled by the strength 3
    // passed to Start.
    EXPECT_EQ(quake.GetOffsetX(), 3.0f * std::sin(560.0f)) << "whole milliseconds x 80 as radians";
    EXPECT_EQ(quake.GetOffsetY(), 3.0f * std::sin(315.0f));

    // Fifteen passes, with elapsed going from 7 to 1407, bring the quake to 7 + 1500 = 1507 ms:
    // past its time, but without the further update that ends it.
    for (int elapsed = 7; elapsed < 1500; elapsed += 100)
        quake.Update(100);
    EXPECT_GE(quake.GetElapsed(), 1500);
    EXPECT_TRUE(quake.IsActive()) << "the time is used up, the shake ends with the next update";
    const float lastX = quake.GetOffsetX();
    // Posting only queues an event, so the queue must be run before an empty log proves that
    // nothing was posted.
    EventsManager::Instance()->ProcessEvents();
    EXPECT_TRUE(log.events.empty());

    quake.Update(100);
    EXPECT_FALSE(quake.IsActive());
    EXPECT_EQ(quake.GetOffsetX(), 0.0f) << "was " << lastX;
    EXPECT_EQ(quake.GetDuration(), 0);
    EventsManager::Instance()->ProcessEvents();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].id, GameEventId::kEarthquakeEnded);
    EXPECT_EQ(log.events[0].sender, &quake);
    EXPECT_EQ(log.events[0].value, 0);

    quake.Update(100);
    EventsManager::Instance()->ProcessEvents();
    EXPECT_EQ(log.events.size(), 1u) << "idle: nothing more";
}

TEST_F(EarthQuakeTest, TheSnapshotIsDrawnHalfTransparentAtTheShakenOffset)
{
    quake.Start(&board, 3.0f);
    quake.Update(0);
    std::vector<uint32_t> frame = DrawShake("quake_still.png");
    ASSERT_FALSE(frame.empty());
    // The board's red square at x, y 8..23, at alpha 128 over black.
    EXPECT_NEAR(Red(At(frame, 8, 8)), 128, 2);
    EXPECT_NEAR(Red(At(frame, 23, 23)), 128, 2);
    // x 7 and 24 lie just outside the square, so together with the two corners above they pin the
    // snapshot to an unshifted position.
    EXPECT_EQ(At(frame, 7, 16), 0u);
    EXPECT_EQ(At(frame, 24, 16), 0u);

    // 42 ms: x = 3 sin(3360) = -2.99, y = 3 sin(1890) = -2.84: up and left.
    quake.Update(42);
    ASSERT_LT(quake.GetOffsetX(), -2.0f);
    ASSERT_LT(quake.GetOffsetY(), -2.0f);
    frame = DrawShake("quake_shaken.png");
    ASSERT_FALSE(frame.empty());
    // Shifted by about -3 in both directions, the square covers roughly 5 to 20. So x 6, black
    // before, is now red, and x 23, red before, is black. The wide tolerance allows for blending
    // at a fractional offset.
    EXPECT_NEAR(Red(At(frame, 6, 12)), 128, 20);
    EXPECT_EQ(At(frame, 23, 16), 0u);
}

TEST_F(EarthQuakeTest, ALostDeviceRetakesTheSnapshotBeforeItIsDrawn)
{
    quake.Start(&board, 3.0f);
    platform::testing::loseD3DDevice(1);
    window->flipBackBuffer(false);
    window->flipBackBuffer(false);

    const std::vector<uint32_t> frame = DrawShake("quake_relost.png");
    EXPECT_EQ(board.shots, 2);
    ASSERT_FALSE(frame.empty());
    // (16, 16) lies 8 pixels inside the square, so a shake of at most 3 pixels could not move it
    // off the red.
    EXPECT_NEAR(Red(At(frame, 16, 16)), 128, 2);
    EXPECT_EQ(sounds.played.size(), 1u) << "the sound belongs to the start only";
}

TEST_F(EarthQuakeTest, ASecondStartRestartsWithAFreshSnapshot)
{
    quake.Start(&board, 3.0f);
    // Ten updates leave the first quake at 1000 of its 1500 ms, so the second Start interrupts one
    // that is still running.
    for (int i = 0; i < 10; i++)
        quake.Update(100);
    // Moves the painted square, so a reused snapshot would still show red at x 16 and black at x
    // 36, the reverse of what is expected below.
    board.left = 30;
    quake.Start(&board, 3.0f);
    EXPECT_EQ(quake.GetElapsed(), 0);
    EXPECT_EQ(board.shots, 2);
    quake.Update(0);
    const std::vector<uint32_t> frame = DrawShake("quake_again.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 16, 16), 0u);
    EXPECT_NEAR(Red(At(frame, 36, 16)), 128, 2);
}

// The start sound, heard in the mixer's output through the game's player.
class EarthQuakeSoundTest : public k3test::MixerHostTest {
protected:
    void TearDown() override
    {
        // The player is released before the base class takes down the host it was used with.
        Vela::NPlayer::ReleaseInstance();
        MixerHostTest::TearDown();
    }
};

TEST_F(EarthQuakeSoundTest, StartingPlaysTheEarthquakeSound)
{
    // A constant level of 6000 makes the sound easy to tell from the silence pulled first: one
    // sample above 1000 is enough, even if the mixer turns it down.
    file("quake.wav", k3test::makeWav(std::vector<int16_t>(4000, 6000), 1, 22050));
    const std::string manifest = k3test::resourceManifest("S", {{"Sound", "SND_EARTHQUAKE", "quake.wav"}});
    file("resources.xml", std::vector<uint8_t>(manifest.begin(), manifest.end()));
    ASSERT_TRUE(host->resources->ParseResourcesFile(L"resources.xml"));
    ASSERT_TRUE(host->resources->LoadResources(L"S"));

    const std::vector<int16_t> before = pull(512);
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](int16_t s) { return s == 0; }));
    // Built without a recorder, so the sound takes the quake's default route. The quake is never
    // updated to its end, so no end event comes up in this fixture, which sets up no events
    // manager.
    EarthQuake quake;
    quake.Start(nullptr, 3.0f);
    const std::vector<int16_t> after = pull(512);
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](int16_t s) { return s > 1000; }));
    EXPECT_EQ(quake.GetSnapshot(), nullptr) << "no board, no snapshot";
}

} // namespace
