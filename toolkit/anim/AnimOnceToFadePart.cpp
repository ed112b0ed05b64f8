/*
 * Derives a play-once part's alpha from its frame, and sets the kind again after base code has
 * written the plain one.
 */
#include "toolkit/anim/AnimOnceToFadePart.h"

AnimOnceToFadePart::AnimOnceToFadePart(Vela::VelaImage* newImage, int newRow) : AnimOncePart(newImage, newRow)
{
    kind = kPlayOnceToFade;
}

AnimOnceToFadePart::AnimOnceToFadePart(const AnimPartDesc& desc) : AnimOncePart(desc)
{
    kind = kPlayOnceToFade;
}

void AnimOnceToFadePart::Reset()
{
    AnimOncePart::Reset();
    kind = kPlayOnceToFade;
}

int AnimOnceToFadePart::GetAlpha()
{
    // Four frames give 255, 192, 128 and 64, so the last is still visible; the test avoids
    // dividing by zero.
    return frameCount > 0 ? 255 - frame * 255 / frameCount : 255;
}
