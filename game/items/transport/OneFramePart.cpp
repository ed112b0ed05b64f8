/*
 * Times the showing of a single frame and computes its fade. Restart picks the duration and clears
 * the elapsed time; Update then advances it, and IsFinished and GetAlpha read it.
 */
#include "game/items/transport/OneFramePart.h"

#include "framework/util/MersenneTwister.h"

OneFramePart::OneFramePart(Vela::VelaImage* newImage, int showMs)
{
    image = newImage;
    frame = 0;
    minTime = showMs;
    // A maximum below the minimum makes PickPause return showMs itself, without a random draw.
    maxTime = -1;
}

void OneFramePart::Reset()
{
    AbstractAnimPart::Reset();
    frame = -1;
    minTime = maxTime = duration = -1;
    elapsed = 0;
    fadeMs = 0;
    fadeOut = false;
}

void OneFramePart::CopyFrom(const AbstractAnimPart& other)
{
    AbstractAnimPart::CopyFrom(other);
    frame = other.frame;
    if (const auto* same = dynamic_cast<const OneFramePart*>(&other)) {
        minTime = same->minTime;
        maxTime = same->maxTime;
    }
}

void OneFramePart::Update(int dtMs)
{
    // A limited part stops counting once its duration is reached; an unlimited one counts on,
    // which its fade needs.
    if (duration < 0 || elapsed < duration)
        elapsed += dtMs;
}

int OneFramePart::GetFrame()
{
    return image ? frame : -1;
}

bool OneFramePart::IsFinished()
{
    return duration >= 0 && elapsed >= duration;
}

void OneFramePart::Restart()
{
    elapsed = 0;
    previous = -1;
    duration = PickPause();
}

int OneFramePart::GetAlpha()
{
    if (fadeMs <= 0 || elapsed >= fadeMs)
        return 255;
    // With fadeMs 400 and elapsed 100, rising is 63, and fading out gives 192.
    const int rising = elapsed * 255 / fadeMs;
    return fadeOut ? 255 - rising : rising;
}

int OneFramePart::PickPause()
{
    if (minTime < 0)
        return -1;
    if (minTime < maxTime)
        return Vela::RandInt(minTime, maxTime);
    return minTime;
}
