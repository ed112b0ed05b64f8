#pragma once

#include "toolkit/anim/FrameTiming.h"

#include <string>

class IAnimObjectListener;

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

// One cel strip played in a loop in 10 ms ticks while the owner's playing
// flag is set, with one optional pause frame and a sound on up to two
// frames. Main thread only.
class AnimObject {
public:
    AnimObject();
    virtual ~AnimObject() = default;

    // No image, not playing, every counter and frame 0, no sound.
    void Reset();
    // Reset, then the image's grid and timing; not owned, may be null.
    void SetImage(Vela::VelaImage* newImage);
    // The sound plays when the strip reaches frame1 or frame2 (-1: none).
    void SetFrameSound(const std::string& newSoundId, int frame1, int frame2);

    virtual void Update(int dtMs);
    // The current cel centred on (x, y); nothing without image.
    virtual void Draw(Vela::Graphics* graphics);

    int GetFrame() const { return frame; }
    Vela::VelaImage* GetImage() const { return image; }

    bool playing = false;
    int elapsed = 0;
    int row = 0;
    float x = 0;
    float y = 0;
    // Not owned, may be null.
    IAnimObjectListener* listener = nullptr;
    // The pause frame is held pauseTime ms each time it is reached;
    // pauseTime 0 means no pause. A counter below the time pauses at once.
    int pauseFrame = 0;
    int pauseTime = 0;
    int pauseCounter = 0;

private:
    void Step(int dtMs);

    TickClock clock;
    Vela::VelaImage* image = nullptr;
    FrameTiming timing;
    int frame = 0;
    int previous = 0;
    std::string soundId;
    int soundFrame1 = -1;
    int soundFrame2 = -1;
};
