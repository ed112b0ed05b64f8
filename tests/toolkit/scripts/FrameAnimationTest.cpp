/*
 * Checks which frame an animation shows after given steps of time, and which sounds and notices it
 * gives on the way. AnimObject loops over a picture's cels; the part classes each play one run in
 * their own way; MultiAnimObject plays parts in a row. The pictures have no pixels, just a cel
 * count and timing, since frames follow from elapsed time alone. Elapsed milliseconds are cut to
 * ticks of 10 ms, and a long step can jump over frames, so pauses, sounds and wraps have to be
 * caught when passed as well as when hit.
 */
#include "framework/media/VelaImage.h"
#include "framework/util/CountedPtr.h"
#include "toolkit/anim/AnimObject.h"
#include "toolkit/anim/AnimOncePart.h"
#include "toolkit/anim/AnimOnceToFadePart.h"
#include "toolkit/anim/AnimPart.h"
#include "toolkit/anim/AnimSound.h"
#include "toolkit/anim/CycledAnimPart.h"
#include "toolkit/anim/IAnimObjectListener.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"
#include "toolkit/anim/MultiAnimObject.h"
#include "toolkit/anim/ReverseAnimOncePart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Vela::AnimInfo;
using Vela::VelaImage;

// A strip of `count` cels with total time and delay in 10 ms ticks.
std::unique_ptr<VelaImage> Strip(int count, int total, int delay)
{
    // The frame for a tick is (tick mod total) / delay. With 4 cels, total 8 and delay 2, tick 5
    // shows frame 2 and tick 10, which is 2 after the wrap, shows frame 1.
    auto image = std::make_unique<VelaImage>();
    image->SetCols(count);
    image->SetRows(1);
    AnimInfo info;
    info.animType = AnimInfo::kLoop;
    info.frameCount = count;
    info.frameDelay = delay;
    info.totalAnimTime = total;
    image->SetAnimInfo(info);
    return image;
}

// Sounds as the player would have been asked for them.
class SoundLog {
public:
    SoundLog()
    {
        // The recorder holds this object's address, so the destructor has to take it out again, or
        // a later sound would write into a dead log.
        animsound::testing::SetRecorder(
            [this](bool play, const std::string& id) { calls.push_back((play ? "play " : "stop ") + id); });
    }
    ~SoundLog() { animsound::testing::SetRecorder({}); }
    std::vector<std::string> calls;
};

// The frame shown after each step; the state before the first step is not in the list.
std::vector<int> Frames(AnimObject& anim, int steps, int dt)
{
    std::vector<int> frames;
    for (int i = 0; i < steps; i++) {
        anim.Update(dt);
        frames.push_back(anim.GetFrame());
    }
    return frames;
}

TEST(AnimObject, StepsInTenMillisecondTicksAndCarriesTheRemainder)
{
    auto sheet = Strip(4, 8, 2);
    AnimObject anim;
    anim.SetImage(sheet.get());
    anim.playing = true;
    // Ticks 1..9.
    EXPECT_EQ(Frames(anim, 9, 10), (std::vector<int> { 0, 1, 1, 2, 2, 3, 3, 0, 0 }));
    AnimObject carried;
    carried.SetImage(sheet.get());
    carried.playing = true;
    // Ticks 2, 5, 7, 10, 12.
    EXPECT_EQ(Frames(carried, 5, 25), (std::vector<int> { 1, 2, 3, 1, 2 }));
    // The milliseconds are kept whole: 5 x 25 = 125 is tick 12. Cutting each step to 2 ticks would
    // give just tick 10.
    EXPECT_EQ(carried.elapsed, 125);
    carried.playing = false;
    EXPECT_EQ(Frames(carried, 1, 25), (std::vector<int> { 2 }));
}

TEST(AnimObject, APauseFrameIsHeldWhenReachedOrSkippedOver)
{
    auto sheet = Strip(4, 8, 2);
    AnimObject anim;
    anim.SetImage(sheet.get());
    anim.playing = true;
    anim.pauseFrame = 2;
    anim.pauseTime = 300;
    anim.pauseCounter = 300;
    // 30 ms: ticks 3 (frame 1), 6 (frame 3: back to 2, held 300 ms), then
    // the ticks go on from 6: 9 gives frame 0.
    std::vector<int> expected = { 1, 2 };
    // 300 ms of holding takes ten steps of 30 ms, all of which show frame 2.
    expected.insert(expected.end(), 10, 2);
    expected.push_back(0);
    EXPECT_EQ(Frames(anim, 13, 30), expected);

    // Frame 0 is caught on the wrap from the last frame to frame 1.
    AnimObject wrap;
    wrap.SetImage(sheet.get());
    wrap.playing = true;
    wrap.pauseFrame = 0;
    wrap.pauseTime = 100;
    wrap.pauseCounter = 100;
    // Ticks 7 (frame 3), then 10 (frame 1, past 0), then held.
    EXPECT_EQ(Frames(wrap, 1, 70), (std::vector<int> { 3 }));
    EXPECT_EQ(Frames(wrap, 2, 30), (std::vector<int> { 0, 0 }));
}

TEST(AnimObject, FrameSoundsPlayOnceWhenTheirFrameIsReachedOrPassed)
{
    SoundLog sounds;
    auto sheet = Strip(8, 8, 1);
    AnimObject anim;
    anim.SetImage(sheet.get());
    anim.SetFrameSound("SND_CHOP", 3, -1);
    anim.playing = true;
    // Frames 2, 4 (over 3), 6, 0, 2, 4.
    EXPECT_EQ(Frames(anim, 6, 20), (std::vector<int> { 2, 4, 6, 0, 2, 4 }));
    EXPECT_EQ(sounds.calls, (std::vector<std::string> { "play SND_CHOP", "play SND_CHOP" }));
}

// Logs the picture of each notice. Reaching the last frame and wrapping come through the same
// call, so the tests tell them apart by number.
struct WrapCounter : IAnimObjectListener {
    void OnAnimationWrap(VelaImage* image) override { images.push_back(image); }
    std::vector<VelaImage*> images;
};

TEST(AnimObject, TheListenerHearsOfTheLastFrameAndOfTheWrap)
{
    auto sheet = Strip(4, 8, 2);
    WrapCounter counter;
    AnimObject anim;
    anim.SetImage(sheet.get());
    anim.listener = &counter;
    anim.playing = true;
    // The last frame is shown at ticks 6 and 7 but reported once, at 6; tick 8 wraps and gives the
    // second notice.
    Frames(anim, 8, 10);
    EXPECT_EQ(counter.images, (std::vector<VelaImage*> { sheet.get(), sheet.get() }));
    // 50 ms steps skip the last frame: frames 2, 1 (a wrap), 3 (last), 2 (a wrap).
    AnimObject big;
    WrapCounter bigCounter;
    big.SetImage(sheet.get());
    big.listener = &bigCounter;
    big.playing = true;
    EXPECT_EQ(Frames(big, 4, 50), (std::vector<int> { 2, 1, 3, 2 }));
    EXPECT_EQ(bigCounter.images.size(), 3u);
}

// Covers a missing picture, a picture with zeros for all its timing, and a still sheet with no
// timing set. The first two must stay on frame 0 however long they run.
TEST(AnimObject, NoImageOrNoCelsOrNoTimingNeverDividesByZero)
{
    AnimObject none;
    none.playing = true;
    EXPECT_EQ(Frames(none, 3, 30), (std::vector<int> { 0, 0, 0 }));

    VelaImage empty;
    empty.SetCols(0);
    empty.SetRows(0);
    AnimInfo zero;
    zero.animType = AnimInfo::kLoop;
    zero.frameCount = 0;
    zero.frameDelay = 0;
    zero.totalAnimTime = 0;
    empty.SetAnimInfo(zero);
    AnimObject broken;
    broken.SetImage(&empty);
    broken.playing = true;
    EXPECT_EQ(Frames(broken, 3, 30), (std::vector<int> { 0, 0, 0 }));

    // A still sheet of three cels runs its cels one tick each.
    VelaImage still;
    still.SetCols(3);
    AnimObject plain;
    plain.SetImage(&still);
    plain.playing = true;
    EXPECT_EQ(Frames(plain, 4, 10), (std::vector<int> { 1, 2, 0, 1 }));

    AnimOncePart part(nullptr, 0);
    part.Restart();
    part.Update(30);
    // A part without a picture has no frame at all and says -1, where AnimObject says 0.
    EXPECT_EQ(part.GetFrame(), -1);
    ReverseAnimOncePart reverse(AnimPartDesc {});
    reverse.Restart();
    reverse.Update(30);
    EXPECT_EQ(reverse.GetFrame(), -1);
}

// The same as Frames, for a part: the frame after each step.
std::vector<int> PartFrames(AbstractAnimPart& part, int steps, int dt)
{
    std::vector<int> frames;
    for (int i = 0; i < steps; i++) {
        part.Update(dt);
        frames.push_back(part.GetFrame());
    }
    return frames;
}

TEST(AnimParts, PlayOncePausesOnEachPairAndFinishesOnTheLastFrame)
{
    auto sheet = Strip(6, 6, 1);
    AnimOncePart part(sheet.get(), 0);
    part.AddPause(2, 40);
    part.AddPause(4, 0); // a time of 0 pauses nothing
    part.Restart();
    // Frames 1, 3 (back to 2), held 40 ms, then ticks 4, 5.
    EXPECT_EQ(PartFrames(part, 1, 10), (std::vector<int> { 1 }));
    EXPECT_EQ(PartFrames(part, 1, 20), (std::vector<int> { 2 }));
    EXPECT_FALSE(part.IsFinished());
    EXPECT_EQ(PartFrames(part, 2, 20), (std::vector<int> { 2, 2 }));
    // Time spent on hold does not count as ticks, so the part goes on from tick 3, the one that
    // passed the pause. Frame 3 itself is never shown.
    EXPECT_EQ(PartFrames(part, 2, 10), (std::vector<int> { 4, 5 }));
    // A forward part is finished as soon as it shows its last frame, not one tick later.
    EXPECT_TRUE(part.IsFinished());
}

TEST(AnimParts, TheReversedPartMirrorsPausesSoundsAndItsEnd)
{
    SoundLog sounds;
    auto sheet = Strip(4, 4, 1);
    // Frames run down, 3 - tick, so sounds and pauses are given as frame numbers but met in
    // falling order.
    ReverseAnimOncePart part(AnimPartDesc { sheet.get(), "SND_DOOR", 1, -1 });
    part.AddPause(2, 20);
    part.Restart();
    EXPECT_EQ(part.GetFrame(), 3);
    // Tick 2: frame 1 passes 2 going down: back to 2 and held 20 ms.
    EXPECT_EQ(PartFrames(part, 2, 20), (std::vector<int> { 2, 2 }));
    // Tick 2 would have reached frame 1 and its sound, but the pause pulled the part back to 2
    // first, so nothing may have played yet.
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_EQ(PartFrames(part, 1, 10), (std::vector<int> { 0 }));
    EXPECT_EQ(sounds.calls, (std::vector<std::string> { "play SND_DOOR" })) << "passed 1 from 2 to 0";
    EXPECT_FALSE(part.IsFinished());
    // Unlike the forward part, this one is not finished on its final frame 0 but a tick later,
    // when it wraps round to 3.
    EXPECT_EQ(PartFrames(part, 1, 10), (std::vector<int> { 3 }));
    EXPECT_TRUE(part.IsFinished());

    // The last frame as a pause is caught on the wrap past it.
    ReverseAnimOncePart wrap(AnimPartDesc { sheet.get(), "", -1, -1 });
    wrap.AddPause(3, 50);
    wrap.Restart();
    // Tick 3 gives frame 0; tick 6 would give frame 1, but it passed 3 on the wrap and goes back
    // there. Starting on frame 3 does not set off the pause.
    EXPECT_EQ(PartFrames(wrap, 2, 30), (std::vector<int> { 0, 3 }));
}

TEST(AnimParts, TheFadingPartFadesOverItsFramesAndTheCycledOneNeverEnds)
{
    auto sheet = Strip(10, 10, 1);
    AnimOnceToFadePart fade(sheet.get(), 0);
    fade.Restart();
    fade.Update(50);
    EXPECT_EQ(fade.GetFrame(), 5);
    // 255 - 5 x 255 / 10 in whole numbers: 255 - 127 = 128.
    EXPECT_EQ(fade.GetAlpha(), 128);
    CycledAnimPart cycled(sheet.get(), 0);
    cycled.Restart();
    // 300 ms is three full rounds, and the check in each step would catch a part that is finished
    // for just one tick.
    for (int i = 0; i < 30; i++) {
        cycled.Update(10);
        ASSERT_FALSE(cycled.IsFinished());
    }
}

TEST(AnimParts, ALoopingPartHoldsItsStartFrameForTheHoldTime)
{
    auto sheet = Strip(4, 4, 1);
    AnimPart part(AnimPartDesc { sheet.get(), "", -1, -1 });
    part.hold = true;
    part.startFrame = 2;
    // Equal limits fix the hold time at 100 ms. Three steps of 40 ms pass it, so the part is
    // finished after the third while still showing frame 2.
    part.holdMin = part.holdMax = 100;
    part.Restart();
    EXPECT_EQ(PartFrames(part, 3, 40), (std::vector<int> { 2, 2, 2 }));
    EXPECT_TRUE(part.IsFinished());
    AnimPart looping(AnimPartDesc { sheet.get(), "", -1, -1 });
    looping.Restart();
    EXPECT_EQ(PartFrames(looping, 3, 10), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(looping.IsFinished());
}

struct PartLog : IMultiAnimObjectListener {
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override
    {
        // A notice with an empty pointer marks the end of the whole sequence, so validity is
        // checked before the row is read.
        notices.push_back(objectName + " " + (part.IsValid() ? std::to_string(part->row) : "end"));
    }
    std::vector<std::string> notices;
};

TEST(MultiAnimObject, WithoutLoopItReportsEachPartThenTheEndAndStandsOnTheLastFrame)
{
    SoundLog sounds;
    auto sheet = Strip(3, 3, 1);
    PartLog log;
    MultiAnimObject multi;
    multi.SetName("animator");
    multi.listener = &log;
    multi.loop = false;
    // The rows, 1 and then 0, serve to tell the two parts apart in the log. The test keeps its own
    // references so that it can compare them with the current part later.
    counted::ptr<AbstractAnimPart> first(new AnimOncePart(sheet.get(), 1));
    counted::ptr<AbstractAnimPart> second(new AnimOncePart(AnimPartDesc { sheet.get(), "SND_HAMMER", 1, -1 }));
    multi.AddPart(first);
    multi.AddPart(second);
    EXPECT_TRUE(multi.Play());
    // 100 ms is more than both parts need at 3 ticks each, so the surplus steps also check that
    // the end is reported once.
    for (int i = 0; i < 10; i++)
        multi.Update(10);
    EXPECT_EQ(log.notices, (std::vector<std::string> { "animator 1", "animator 0", "animator end" }));
    EXPECT_FALSE(multi.IsRunning());
    EXPECT_EQ(multi.GetCurrentPart(), second.operator->());
    EXPECT_EQ(multi.GetCurrentPart()->GetFrame(), 2);
    EXPECT_EQ(sounds.calls, (std::vector<std::string> { "play SND_HAMMER", "stop SND_HAMMER" }));
    // Resumed, the finished sequence has no part to advance to: it goes on
    // standing on the last frame and reports nothing more.
    multi.Play();
    for (int i = 0; i < 5; i++)
        multi.Update(10);
    EXPECT_EQ(multi.GetCurrentPart(), second.operator->()) << "a finished sequence does not start again";
    EXPECT_EQ(multi.GetCurrentPart()->GetFrame(), 2);
    EXPECT_EQ(log.notices.size(), 3u);
}

TEST(MultiAnimObject, PauseAndPlayResumeTheSamePartAndFrameAndLoopingWrapsToTheFirst)
{
    auto sheet = Strip(4, 4, 1);
    PartLog log;
    MultiAnimObject multi;
    multi.listener = &log;
    counted::ptr<AbstractAnimPart> part(new AnimOncePart(sheet.get(), 0));
    multi.AddPart(part);
    multi.Play();
    multi.Update(20);
    EXPECT_EQ(part->GetFrame(), 2);
    multi.Pause();
    // Paused time is dropped, not saved up: after Play the next 10 ms lead to tick 3.
    multi.Update(500);
    EXPECT_EQ(part->GetFrame(), 2);
    multi.Play();
    multi.Update(10);
    // Tick 3 is the last frame, so the part is reported and restarted within the same update,
    // which is why frame 0 is seen next and not 3. No name was set, and a looping sequence gives
    // no "end".
    EXPECT_EQ(log.notices, (std::vector<std::string> { " 0" }));
    // Looping: the same part began again.
    EXPECT_EQ(part->GetFrame(), 0);
    EXPECT_TRUE(multi.IsRunning());

    MultiAnimObject holed;
    holed.AddPart(counted::ptr<AbstractAnimPart>());
    EXPECT_THROW(
        {
            try {
                holed.Play();
            } catch (counted::NullPointerException* error) {
                // The exception is thrown as a pointer, so whoever catches it has to delete it.
                // The standard exception thrown in its place is what EXPECT_THROW looks for.
                delete error;
                throw std::runtime_error("empty part");
            }
        },
        std::runtime_error);
}

} // namespace
