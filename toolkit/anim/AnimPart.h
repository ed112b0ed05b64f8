#pragma once

#include "toolkit/anim/AbstractAnimPart.h"
#include "toolkit/anim/AnimPartDesc.h"
#include "toolkit/anim/FrameTiming.h"

// A looping part: finishes each time its strip reaches the last frame or
// wraps, or, with hold, after showing its start frame for a drawn time.
class AnimPart : public AbstractAnimPart {
public:
    AnimPart();
    explicit AnimPart(const AnimPartDesc& desc);

    void Reset() override;
    // Adds the hold range, start frame, random start, pause and hold flag.
    void CopyFrom(const AbstractAnimPart& other) override;
    void Update(int dtMs) override;
    int GetFrame() override;
    bool IsFinished() override;
    void Restart() override;
    // RandInt over the hold range; -1 when its minimum is negative.
    int PickPause() override;

    // Milliseconds; -1 = none.
    int holdMin = -1;
    int holdMax = -1;
    int startFrame = -1;
    bool randomStart = false;
    int pauseFrame = -1;
    int pauseTime = 0;
    bool hold = false;

protected:
    void UpdateHold(int dtMs);
    void Step(int dtMs);

    FrameTiming timing;
    int drawnHoldTime = -1;
    int pauseCounter = 0;
    int holdCounter = 0;
    bool finished = false;
    TickClock clock;
};
