/*
 * Turns an elapsed time into the cel to show. Compute must run first, once the type, delays and
 * any frame map are set, because GetCel relies on the frame count and total time it derives. Both
 * work on positions in the sequence, which the map, if present, turns into cels.
 */
#include "framework/media/AnimInfo.h"

#include <numeric>

namespace Vela {

void AnimInfo::Compute(int numCels, int beginDelay, int endDelay)
{
    frameCount = numCels <= 0 ? 1 : numCels;
    if (frameDelay <= 0)
        frameDelay = 1;
    // The end cels are not repeated: 4 cels give 0 1 2 3 2 1, so frameCount becomes 6.
    if (animType == kPingPong && frameCount > 1) {
        frameMap.clear();
        for (int frame = 0; frame < numCels; frame++)
            frameMap.push_back(frame);
        for (int frame = numCels - 2; frame >= 1; frame--)
            frameMap.push_back(frame);
    }
    if (!frameMap.empty())
        frameCount = static_cast<int>(frameMap.size());
    if (beginDelay > 0) {
        if (perFrameDelay.empty())
            perFrameDelay.resize(1, 0);
        perFrameDelay[0] = beginDelay;
    }
    if (endDelay > 0) {
        if (static_cast<int>(perFrameDelay.size()) < frameCount)
            perFrameDelay.resize(frameCount, 0);
        perFrameDelay[frameCount - 1] = endDelay;
    }
    if (!perFrameDelay.empty()) {
        perFrameDelay.resize(frameCount, 0);
        // Gaps take the common delay: 3 frames at 100 with a begin delay of 500 give 500, 100,
        // 100, in total 700.
        for (int& delay : perFrameDelay) {
            if (delay <= 0)
                delay = frameDelay;
        }
        totalAnimTime = std::accumulate(perFrameDelay.begin(), perFrameDelay.end(), 0);
    } else {
        totalAnimTime = frameCount * frameDelay;
    }
    if (!frameMap.empty())
        frameMap.resize(frameCount);
}

int AnimInfo::GetCel(int time) const
{
    if (animType == kOnce && time >= totalAnimTime)
        return frameMap.empty() ? frameCount - 1 : frameMap.back();
    int frame = 0;
    const int t = totalAnimTime > 0 ? time % totalAnimTime : 0;
    if (perFrameDelay.empty()) {
        const int step = frameDelay > 0 ? t / frameDelay : 0;
        if ((animType == kManual || animType == kSequence) && framesPerSequence != 0)
            frame = step % framesPerSequence;
        else
            frame = frameCount > 0 ? step % frameCount : 0;
    } else {
        int left = t;
        frame = 0;
        // With delays 500, 100, 100, time 550 leaves 50 after the first frame and gives position
        // 1.
        while (frame < frameCount && left - perFrameDelay[frame] >= 0) {
            left -= perFrameDelay[frame];
            frame++;
        }
        if (frame >= frameCount)
            frame = frameCount - 1;
    }
    if (!frameMap.empty() && frame >= 0 && frame < static_cast<int>(frameMap.size()))
        return frameMap[frame];
    return frame;
}

} // namespace Vela
