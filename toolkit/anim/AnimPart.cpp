/*
 * Runs a looping part in one of two ways: it steps the strip until the last frame or a wrap is
 * seen, or, with hold, it shows the start frame for a drawn time. Either way the finished flag
 * stays set until Restart or Reset, so the owner restarts the part for each run. Restart reads the
 * timing from the image; Update goes on using that copy.
 */
#include "toolkit/anim/AnimPart.h"

#include "framework/util/MersenneTwister.h"

AnimPart::AnimPart()
{
    AnimPart::Reset();
}

AnimPart::AnimPart(const AnimPartDesc& desc)
{
    AnimPart::Reset();
    image = desc.image;
    soundId = desc.soundId;
    soundFrame1 = desc.soundFrame1;
    soundFrame2 = desc.soundFrame2;
    startFrame = 0;
    row = 0;
}

void AnimPart::Reset()
{
    AbstractAnimPart::Reset();
    kind = kLooping;
    holdMin = holdMax = -1;
    startFrame = -1;
    randomStart = false;
    pauseFrame = -1;
    pauseTime = 0;
    hold = false;
    timing = {};
    drawnHoldTime = -1;
    pauseCounter = holdCounter = 0;
    finished = false;
    clock = {};
}

void AnimPart::CopyFrom(const AbstractAnimPart& other)
{
    AbstractAnimPart::CopyFrom(other);
    kind = kLooping;
    // Only the description is copied; timing, counters and the drawn hold time stay as Reset left
    // them until Restart.
    if (const auto* part = dynamic_cast<const AnimPart*>(&other)) {
        holdMin = part->holdMin;
        holdMax = part->holdMax;
        startFrame = part->startFrame;
        randomStart = part->randomStart;
        pauseFrame = part->pauseFrame;
        pauseTime = part->pauseTime;
        hold = part->hold;
    }
}

void AnimPart::Update(int dtMs)
{
    // The counter starts at 0, so a positive pauseTime also delays the first step after Restart.
    if (pauseCounter < pauseTime) {
        pauseCounter += dtMs;
        return;
    }
    if (hold) {
        UpdateHold(dtMs);
        return;
    }
    Step(dtMs);
    if (frame != previous && (frame == timing.count - 1 || frame < previous))
        finished = true;
}

void AnimPart::UpdateHold(int dtMs)
{
    // A negative drawn time means no limit, and the part then does not finish. With 100 ms drawn
    // and steps of 40, the third call finishes it.
    if (drawnHoldTime < 0 || holdCounter < drawnHoldTime)
        holdCounter += dtMs;
    if (drawnHoldTime >= 0 && holdCounter >= drawnHoldTime)
        finished = true;
}

void AnimPart::Step(int dtMs)
{
    clock.Add(dtMs);
    previous = frame;
    frame = timing.FrameAt(clock.ticks);
    if (pauseTime > 0 && frametest::ReachesPause(previous, frame, pauseFrame, timing.count, false)) {
        frame = previous = pauseFrame;
        pauseCounter = 0;
    }
    PlayFrameSound();
}

int AnimPart::GetFrame()
{
    return frame;
}

bool AnimPart::IsFinished()
{
    return finished;
}

void AnimPart::Restart()
{
    frame = previous = frameCount = 0;
    if (image) {
        timing = FrameTiming::Of(image);
        frameCount = timing.count;
        if (randomStart)
            startFrame = Vela::RandInt(0, frameCount - 1);
    }
    drawnHoldTime = PickPause();
    pauseCounter = holdCounter = 0;
    clock = {};
    finished = false;
    previous = -1;
    // The start frame, random or not, is used only with hold; a stepping run begins at frame 0.
    if (hold)
        frame = startFrame;
}

int AnimPart::PickPause()
{
    if (holdMin < 0)
        return -1;
    // Without a rising range the minimum is the time itself: 500 with a maximum of -1 gives 500.
    drawnHoldTime = holdMin < holdMax ? Vela::RandInt(holdMin, holdMax) : holdMin;
    return drawnHoldTime;
}
