/*
 * Plays a strip for one run of a sequence part: Update turns milliseconds into ticks, finds their
 * frame, applies the pause list and then plays the frame sound. A pause can move the frame back,
 * so the sound and finish tests see the frame that is shown. Restart clears the run but keeps the
 * pause lists.
 */
#include "toolkit/anim/AnimOncePart.h"

#include "framework/util/MersenneTwister.h"

#include <algorithm>

AnimOncePart::AnimOncePart()
{
    AnimOncePart::Reset();
}

AnimOncePart::AnimOncePart(Vela::VelaImage* newImage, int newRow)
{
    AnimOncePart::Reset();
    image = newImage;
    row = newRow;
}

AnimOncePart::AnimOncePart(const AnimPartDesc& desc)
{
    AnimOncePart::Reset();
    image = desc.image;
    row = 0;
    soundId = desc.soundId;
    soundFrame1 = desc.soundFrame1;
    soundFrame2 = desc.soundFrame2;
}

void AnimOncePart::Reset()
{
    AbstractAnimPart::Reset();
    kind = kPlayOnce;
    randomStart = false;
    pauseCounter = pauseTime = -1;
    carry = ticks = 0;
    pauseFrames.Clear();
    pauseTimes.Clear();
    timing = {};
}

void AnimOncePart::CopyFrom(const AbstractAnimPart& other)
{
    // Keeps this part's kind across the base copy, whatever the type of the other part.
    const int ownKind = kind;
    AbstractAnimPart::CopyFrom(other);
    kind = ownKind;
    // A part of another type brings no pause lists, so both stay empty after the Reset in the base
    // copy.
    if (const auto* part = dynamic_cast<const AnimOncePart*>(&other)) {
        pauseFrames.Assign(part->pauseFrames);
        pauseTimes.Assign(part->pauseTimes);
    }
}

void AnimOncePart::AddPause(int pauseFrame, int timeMs)
{
    pauseFrames.PushBack(pauseFrame);
    pauseTimes.PushBack(timeMs);
}

void AnimOncePart::Update(int dtMs)
{
    if (pauseCounter >= 0 && pauseCounter < pauseTime) {
        pauseCounter += dtMs;
        return;
    }
    carry += dtMs;
    // Whole ticks are taken and the rest is kept: two steps of 16 ms give 1 tick with 6 ms left,
    // then 2 ticks with 2 ms left.
    ticks += carry / 10;
    carry %= 10;
    previous = frame;
    // The image may change under a running part: its timing is read anew.
    timing = FrameTiming::Of(image);
    frameCount = timing.count;
    frame = FrameForTicks();
    ApplyPauses();
    PlayFrameSound();
}

int AnimOncePart::FrameForTicks()
{
    return timing.FrameAt(ticks);
}

void AnimOncePart::ApplyPauses()
{
    const int pairs = std::min(pauseFrames.Size(), pauseTimes.Size());
    for (int i = 0; i < pairs; i++) {
        const int pauseFrame = pauseFrames.At(i);
        const int time = pauseTimes.At(i);
        if (time <= 0 || !frametest::ReachesPause(previous, frame, pauseFrame, frameCount, IsReversed()))
            continue;
        // The first matching pair wins, since equal frames match no later one. A step from 1 to 5
        // with pauses listed as 4, then 2, stops on 4.
        frame = previous = pauseFrame;
        pauseCounter = 0;
        pauseTime = time;
    }
}

int AnimOncePart::GetFrame()
{
    return image ? frame : -1;
}

bool AnimOncePart::IsFinished()
{
    // A wrap also ends the run, because a long step can jump over the last frame, as from 6 to 1
    // of 8.
    return frame == frameCount - 1 || frame < previous;
}

void AnimOncePart::Restart()
{
    holdTime = pauseCounter = pauseTime = -1;
    frame = previous = frameCount = carry = ticks = 0;
    if (!image)
        return;
    timing = FrameTiming::Of(image);
    frameCount = timing.count;
    // The start is drawn in ticks: 8 frames with a delay of 5 give the range 0 to 40. Without an
    // explicit frame count the range is 0 to 0.
    if (randomStart)
        ticks = Vela::RandInt(0, timing.explicitCount * timing.delay);
}
