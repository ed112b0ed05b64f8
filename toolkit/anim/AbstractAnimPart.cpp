/*
 * Supplies the neutral answers of a sequence part: it does not advance or finish, is opaque and
 * has no hold time until a subclass overrides this. PlayFrameSound compares the shared previous
 * and frame fields, so an update must set both before calling it.
 */
#include "toolkit/anim/AbstractAnimPart.h"

#include "toolkit/anim/FrameTiming.h"

void AbstractAnimPart::Reset()
{
    image = nullptr;
    row = 0;
    soundId.clear();
    soundFrame1 = -1;
    soundFrame2 = -1;
    frame = 0;
    previous = -1;
    frameCount = 0;
    holdTime = -1;
}

void AbstractAnimPart::CopyFrom(const AbstractAnimPart& other)
{
    // The call is virtual, so a subclass's own fields are cleared too; playback state is not
    // copied.
    Reset();
    image = other.image;
    row = other.row;
    soundId = other.soundId;
    soundFrame1 = other.soundFrame1;
    soundFrame2 = other.soundFrame2;
}

void AbstractAnimPart::Update(int) {}

int AbstractAnimPart::GetHoldTime()
{
    return -1;
}

int AbstractAnimPart::GetFrame()
{
    return frame;
}

bool AbstractAnimPart::IsFinished()
{
    return false;
}

void AbstractAnimPart::Restart() {}

int AbstractAnimPart::GetAlpha()
{
    return 255;
}

void AbstractAnimPart::PlayFrameSound()
{
    frametest::PlayFrameSound(soundId, previous, frame, soundFrame1, soundFrame2, false);
}

int AbstractAnimPart::PickPause()
{
    return -1;
}
