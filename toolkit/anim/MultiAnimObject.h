#pragma once

#include "framework/util/CountedPtr.h"
#include "toolkit/anim/AnimPart.h"
#include "ui/graphics/Color.h"

#include <string>
#include <vector>

class IMultiAnimObjectListener;

namespace Vela {
class Graphics;
}

// A sequence of parts played one after another, each with its own image,
// row, sounds and pauses; the listener hears of every finished part and of
// the end of a sequence that does not loop. Main thread only.
class MultiAnimObject : public AnimPart {
public:
    MultiAnimObject();

    // Empties the sequence (the parts are released) and stops.
    void Reset() override;
    // Advances the current part while playing; a finished part is reported,
    // then the next begins.
    void Update(int dtMs) override;

    // Shared: the same part may be added more than once.
    void AddPart(counted::ptr<AbstractAnimPart> part);
    void SetName(const std::string& newName) { name = newName; }
    // Runs; the first time, the part at the current index begins. A finished
    // sequence does not start again: it takes a reset and new parts.
    bool Play();
    // Stops where it stands; Play resumes the same part and frame.
    void Pause();
    // The current part's frame, tinted with the colour and faded with the
    // part's alpha; centred on (x, y), or with its top-left corner there.
    virtual void Draw(Vela::Graphics* graphics);

    bool IsRunning() const { return running; }
    bool IsStarted() const { return started; }
    AbstractAnimPart* GetCurrentPart() const { return currentPart; }

    float x = 0;
    float y = 0;
    // Not owned, may be null.
    IMultiAnimObjectListener* listener = nullptr;
    bool loop = true;
    bool centred = true;
    bool stopSounds = true;
    Vela::Color colour { 255, 255, 255, 255 };

private:
    void Advance();
    // Past its last part: a sequence without loop that has ended.
    bool PastTheEnd() const;
    void Begin();

    bool started = false;
    bool running = false;
    int currentHoldTime = -1;
    int index = 0;
    std::vector<counted::ptr<AbstractAnimPart>> parts;
    std::string name;
    AbstractAnimPart* currentPart = nullptr;
};
