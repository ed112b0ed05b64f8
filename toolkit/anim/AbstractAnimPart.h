#pragma once

#include <string>

namespace Vela {
class VelaImage;
}

// One part of a MultiAnimObject's sequence: a strip of one image row that
// advances with the object's updates and says when it has finished.
class AbstractAnimPart {
public:
    enum Kind { kPlayOnce = 3, kPlayOnceToFade = 4, kLooping = 6 };

    virtual ~AbstractAnimPart() = default;
    // Every field to its default.
    virtual void Reset();
    // Reset, then the description: image, row, sound and its frames.
    virtual void CopyFrom(const AbstractAnimPart& other);
    virtual void Update(int dtMs);
    // The hold time drawn by a one-frame part; -1 for the strip parts.
    virtual int GetHoldTime();
    virtual int GetFrame();
    virtual bool IsFinished();
    // Back to the start, with the image's timing read again.
    virtual void Restart();
    // 0-255.
    virtual int GetAlpha();
    virtual void PlayFrameSound();
    // The hold time drawn for this run; -1 for none.
    virtual int PickPause();

    int kind = kPlayOnce;
    Vela::VelaImage* image = nullptr;
    int row = 0;
    std::string soundId;
    int soundFrame1 = -1;
    int soundFrame2 = -1;
    int frame = 0;
    int previous = -1;
    int frameCount = 0;
    int holdTime = -1;
};
