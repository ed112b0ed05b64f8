/*
 * Derives a sheet's loop length from its delay and columns: 5 ticks per cel and 8 columns make 40
 * ticks.
 */
#include "game/logic/units/PictureTiming.h"

#include "framework/media/VelaImage.h"

PictureTiming PictureTiming::Of(const Vela::VelaImage& picture)
{
    const Vela::AnimInfo info = picture.GetAnimInfo();
    PictureTiming timing;
    timing.animated = info.animType != Vela::AnimInfo::kNone;
    timing.ticksPerCel = info.frameDelay;
    timing.celsPerRow = picture.GetCols();
    timing.ticksPerLoop = timing.ticksPerCel * timing.celsPerRow;
    return timing;
}
