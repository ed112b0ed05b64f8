#pragma once

class TweenTrack;

namespace tween {

// What a scheduler tells its owner about each of its tracks. Listeners are
// not owned and are never deleted through this interface.
class TweenListener {
public:
    virtual void OnStart(TweenTrack& track) = 0;
    // Sent on every step, during the delay too, before the step's values
    // are written.
    virtual void OnStep(TweenTrack& track) = 0;
    // Receives a copy of the finished track, already out of the scheduler.
    virtual void OnComplete(TweenTrack& track) = 0;

protected:
    ~TweenListener() = default;
};

} // namespace tween
