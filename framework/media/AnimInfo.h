#pragma once

#include <vector>

namespace Vela {

// Frame timing of a cel-sheet image. Times are milliseconds.
class AnimInfo {
public:
    enum Type { kNone = 0, kOnce = 1, kPingPong = 2, kLoop = 3, kManual = 4, kSequence = 5 };

    // Frame count, ping-pong map, begin and end delays and the total time
    // from the fields given so far.
    void Compute(int numCels, int beginDelay, int endDelay);
    // The frame shown at the time.
    int GetCel(int time) const;

    int animType = kNone;
    int frameDelay = 1;
    int frameCount = 1;
    std::vector<int> perFrameDelay;
    std::vector<int> frameMap;
    int totalAnimTime = 0;
    int framesPerSequence = 0;
    int currentSequence = 0;
};

} // namespace Vela
