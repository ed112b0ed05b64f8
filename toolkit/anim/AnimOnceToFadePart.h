#pragma once

#include "toolkit/anim/AnimOncePart.h"

// A play-once part that fades out over its frames.
class AnimOnceToFadePart : public AnimOncePart {
public:
    AnimOnceToFadePart(Vela::VelaImage* newImage, int newRow);
    explicit AnimOnceToFadePart(const AnimPartDesc& desc);

    void Reset() override;
    // 255 - frame x 255 / N.
    int GetAlpha() override;
};
