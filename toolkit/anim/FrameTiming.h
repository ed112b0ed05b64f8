#pragma once

#include <string>

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

// What the cel animations share: the timing read from an image, the 10 ms
// tick clock, and the tests for pause frames and sound frames.
struct FrameTiming {
    // Total time T and frame delay D in 10 ms ticks, the explicit frame
    // count (0 when the image gives none) and the frame count N.
    int total = 1;
    int delay = 1;
    int explicitCount = 0;
    int count = 1;

    // From the image's cel grid and animation description. Every divisor
    // is at least 1, so an image without cels or timing (or none at all)
    // stands on frame 0 instead of dividing by zero; an animated image
    // without a total time runs N x D ticks.
    static FrameTiming Of(const Vela::VelaImage* image);
    // ((ticks mod T) / D) mod N.
    int FrameAt(int ticks) const;
};

// Milliseconds into whole 10 ms ticks, keeping the remainder.
struct TickClock {
    int ticks = 0;
    int carry = 0;
    void Add(int dtMs)
    {
        carry += dtMs;
        ticks += carry / 10;
        carry %= 10;
    }
};

namespace frametest {

// A step from previous to frame reaches the pause frame: it lands on it,
// passes over it, or wraps past it when it is the first frame (the last
// frame when playing backwards). Never when previous is already on it.
bool ReachesPause(int previous, int frame, int pauseFrame, int count, bool reverse);
// The step lands on the sound frame or passes strictly over it.
bool CrossesSoundFrame(int previous, int frame, int soundFrame, bool reverse);
// Plays the sound when the frame changed and reached either sound frame.
void PlayFrameSound(const std::string& soundId, int previous, int frame, int soundFrame1, int soundFrame2,
                    bool reverse);
// One cel of the image centred on (x, y), its number turned into row and
// column by the image's cel order.
void DrawCell(Vela::Graphics* graphics, Vela::VelaImage* image, int cell, float x, float y);

} // namespace frametest
