/*
 * Turns an image's cel grid and animation description into plain numbers, and a tick count into a
 * frame. The frametest functions judge the step from previous to frame, not the frame alone,
 * because one long update can skip a frame that carries a pause or a sound.
 */
#include "toolkit/anim/FrameTiming.h"

#include "framework/media/VelaImage.h"
#include "toolkit/anim/AnimSound.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"

#include <algorithm>

FrameTiming FrameTiming::Of(const Vela::VelaImage* image)
{
    FrameTiming timing;
    if (!image)
        return timing;
    const Vela::AnimInfo info = image->GetAnimInfo();
    timing.explicitCount = info.animType != Vela::AnimInfo::kNone ? std::max(0, info.frameCount) : 0;
    // Without an explicit count the whole grid is used: 2 rows of 4 cels give 8 frames.
    timing.count = timing.explicitCount != 0 ? timing.explicitCount : image->GetCols() * image->GetRows();
    timing.count = std::max(1, timing.count);
    timing.delay = std::max(1, info.frameDelay);
    timing.total = info.totalAnimTime >= 1 ? info.totalAnimTime : timing.count * timing.delay;
    return timing;
}

int FrameTiming::FrameAt(int ticks) const
{
    // With total 40, delay 5 and 8 frames, tick 47 becomes 7 and then frame 1. The last remainder
    // matters when total exceeds count times delay.
    return ((ticks % total) / delay) % count;
}

namespace frametest {

bool ReachesPause(int previous, int frame, int pauseFrame, int count, bool reverse)
{
    // Without this test a held strip would pause on the same frame again as soon as it resumed.
    if (previous == pauseFrame)
        return false;
    if (frame == pauseFrame)
        return true;
    // Backwards, a wrap raises the number: with 8 frames, a step from 1 to 6 has passed the last
    // frame, 7.
    if (reverse)
        return (frame < pauseFrame && pauseFrame < previous)
            || (frame < count - 1 && pauseFrame == count - 1 && previous < frame);
    return (previous < pauseFrame && pauseFrame < frame) || (frame > 0 && pauseFrame == 0 && frame < previous);
}

bool CrossesSoundFrame(int previous, int frame, int soundFrame, bool reverse)
{
    if (soundFrame < 0)
        return false;
    if (frame == soundFrame)
        return true;
    return reverse ? (frame < soundFrame && soundFrame < previous) : (previous < soundFrame && soundFrame < frame);
}

void PlayFrameSound(const std::string& soundId, int previous, int frame, int soundFrame1, int soundFrame2,
                    bool reverse)
{
    // A strip that stands on its sound frame over several updates sounds once, on arrival.
    if (frame == previous || soundId.empty())
        return;
    if (CrossesSoundFrame(previous, frame, soundFrame1, reverse)
        || CrossesSoundFrame(previous, frame, soundFrame2, reverse))
        animsound::Play(soundId);
}

void DrawCell(Vela::Graphics* graphics, Vela::VelaImage* image, int cell, float x, float y)
{
    const int rows = std::max(1, image->GetRows());
    const int cols = std::max(1, image->GetCols());
    const bool alongRows = image->GetHorizontalCels();
    // With 4 columns and 2 rows, cell 5 is row 1, column 1 along rows, but row 1, column 2 down
    // columns.
    const int row = alongRows ? cell / cols : cell % rows;
    const int column = alongRows ? cell % cols : cell / rows;
    Vela::Transform identity;
    graphics->DrawImageTransformCell(image, identity, row, column, x, y);
}

} // namespace frametest
