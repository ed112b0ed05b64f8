#pragma once

#include "toolkit/anim/AnimOncePart.h"

// A play-once strip that keeps looping and never reports finished.
class CycledAnimPart : public AnimOncePart {
public:
    using AnimOncePart::AnimOncePart;

    bool IsFinished() override { return false; }
};
