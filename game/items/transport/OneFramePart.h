#pragma once

#include "toolkit/anim/AbstractAnimPart.h"

namespace Vela {
class VelaImage;
}

// One cel of a picture shown for a time, optionally fading in or out: the
// stations' parked vehicles. Times are milliseconds.
class OneFramePart : public AbstractAnimPart {
public:
    // showMs: how long the cel shows; -1 for no limit (never finishes).
    OneFramePart(Vela::VelaImage* newImage, int showMs);

    void Reset() override;
    void CopyFrom(const AbstractAnimPart& other) override;
    void Update(int dtMs) override;
    // -1 without an image.
    int GetFrame() override;
    bool IsFinished() override;
    void Restart() override;
    // 0-255: rises over fadeMs (falls with fadeOut), 255 after it or without one.
    int GetAlpha() override;
    // The show time for a run: -1 without a limit, else a draw over
    // minimum..maximum when the maximum is larger, else the minimum.
    int PickPause() override;

    int minTime = -1;
    int maxTime = -1;
    int elapsed = 0;
    int duration = -1;
    // 0: no fade.
    int fadeMs = 0;
    bool fadeOut = false;
};
