/*
 * Loops one cel strip: Update feeds milliseconds to the tick clock, the timing turns ticks into a
 * frame, and the pause, sound and listener checks compare it with the frame before. SetImage has
 * to come before the sound, pause, row and playing settings, because it resets them.
 */
#include "toolkit/anim/AnimObject.h"

#include "toolkit/anim/IAnimObjectListener.h"

AnimObject::AnimObject()
{
    Reset();
}

void AnimObject::Reset()
{
    image = nullptr;
    playing = false;
    elapsed = 0;
    clock = {};
    frame = 0;
    previous = 0;
    row = 0;
    timing = {};
    pauseFrame = 0;
    pauseTime = 0;
    pauseCounter = 0;
    SetFrameSound("", -1, -1);
}

void AnimObject::SetImage(Vela::VelaImage* newImage)
{
    Reset();
    row = 0;
    image = newImage;
    timing = FrameTiming::Of(image);
}

void AnimObject::SetFrameSound(const std::string& newSoundId, int frame1, int frame2)
{
    soundId = newSoundId;
    soundFrame1 = frame1;
    soundFrame2 = frame2;
}

void AnimObject::Update(int dtMs)
{
    if (!playing)
        return;
    // The call that fills the pause only counts: with pauseTime 100 and steps of 30, four calls
    // hold the frame and the fifth steps.
    if (pauseTime > 0 && pauseCounter < pauseTime) {
        pauseCounter += dtMs;
        return;
    }
    Step(dtMs);
    const bool wrapped = frame == timing.count - 1 || frame < previous;
    if (frame != previous && listener && wrapped)
        listener->OnAnimationWrap(image);
}

void AnimObject::Step(int dtMs)
{
    elapsed += dtMs;
    clock.Add(dtMs);
    previous = frame;
    frame = timing.FrameAt(clock.ticks);
    if (pauseTime > 0 && frametest::ReachesPause(previous, frame, pauseFrame, timing.count, false)) {
        // With both on the pause frame, the step after the hold does not reach it again.
        frame = previous = pauseFrame;
        pauseCounter = 0;
    }
    frametest::PlayFrameSound(soundId, previous, frame, soundFrame1, soundFrame2, false);
}

void AnimObject::Draw(Vela::Graphics* graphics)
{
    if (!image)
        return;
    // Each row is a block of timing.count cells: with 8 frames, frame 2 of row 1 is cell 10.
    frametest::DrawCell(graphics, image, frame + timing.count * row, x, y);
}
