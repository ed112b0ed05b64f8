#pragma once

#include "toolkit/anim/AnimOncePart.h"

// A play-once strip from the last frame back to the first; pauses and
// frame sounds are tested in that direction.
class ReverseAnimOncePart : public AnimOncePart {
public:
    explicit ReverseAnimOncePart(const AnimPartDesc& desc) : AnimOncePart(desc) {}

    bool IsFinished() override;
    void Restart() override;
    void PlayFrameSound() override;

protected:
    int FrameForTicks() override;
    bool IsReversed() const override { return true; }
};
