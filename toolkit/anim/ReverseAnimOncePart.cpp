/*
 * Plays a strip backwards by mirroring the forward part's frame number: with 8 frames, forward
 * frame 0 becomes 7 and 7 becomes 0.
 */
#include "toolkit/anim/ReverseAnimOncePart.h"

bool ReverseAnimOncePart::IsFinished()
{
    return frame < 0 || previous < frame;
}

void ReverseAnimOncePart::Restart()
{
    AnimOncePart::Restart();
    frame = frameCount - 1;
}

void ReverseAnimOncePart::PlayFrameSound()
{
    frametest::PlayFrameSound(soundId, previous, frame, soundFrame1, soundFrame2, true);
}

int ReverseAnimOncePart::FrameForTicks()
{
    return frameCount - 1 - AnimOncePart::FrameForTicks();
}
