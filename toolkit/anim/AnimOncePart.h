#pragma once

#include "framework/util/AvArray.h"
#include "toolkit/anim/AbstractAnimPart.h"
#include "toolkit/anim/AnimPartDesc.h"
#include "toolkit/anim/FrameTiming.h"

// A part that plays its strip once: finished on the last frame or when the
// strip wraps. Any number of pause frames, each held for its own time.
class AnimOncePart : public AbstractAnimPart {
public:
    AnimOncePart();
    AnimOncePart(Vela::VelaImage* newImage, int newRow);
    explicit AnimOncePart(const AnimPartDesc& desc);

    void Reset() override;
    // Adds both pause lists.
    void CopyFrom(const AbstractAnimPart& other) override;
    void Update(int dtMs) override;
    // -1 without image.
    int GetFrame() override;
    bool IsFinished() override;
    void Restart() override;
    // Holds the frame when the last step reached a pause frame.
    virtual void ApplyPauses();

    // Appends one pause: the frame is held timeMs each time it is reached.
    void AddPause(int pauseFrame, int timeMs);

    bool randomStart = false;
    // Equal lengths; a pair applies only with a time above 0.
    Vela::AvArray<int> pauseFrames;
    Vela::AvArray<int> pauseTimes;

protected:
    // Frame for the current ticks; the reversed kind mirrors it.
    virtual int FrameForTicks();
    virtual bool IsReversed() const { return false; }

    int pauseCounter = -1;
    int pauseTime = -1;
    int carry = 0;
    int ticks = 0;
    FrameTiming timing;
};
