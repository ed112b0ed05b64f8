#pragma once

#include "ui/tween/Easing.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenTrack.h"

#include <list>
#include <vector>

// The tweens of one owner, which embeds the scheduler by value, steps it
// from its own update and (usually) listens to it. Main thread only.
// Listeners may add and remove tracks and listeners from inside any event.
class TweenScheduler {
public:
    TweenScheduler();

    // Forgets every track and listener without sending any event.
    void Clear();

    // Listeners are not owned; each event goes to them in registration order.
    void AddListener(tween::TweenListener* listener);
    void RemoveListener(tween::TweenListener* listener);

    // Stores a copy of the track, restarted (elapsed 0, delay running) with
    // the start values read again from its variables. A track that already
    // started sends no second start event.
    void AddTween(TweenTrack& track);
    // Ends the first stored track equal to the given one, without an event.
    void RemoveTween(const TweenTrack& track);
    // Ends every stored track, without an event.
    void RemoveAllTweens();
    bool HasTweens() const;

    // Advances every track by dt milliseconds (see the class comment on
    // what handlers may do meanwhile).
    void Step(int dt);

    // The easing of a kind (0-10) and equation (0 in, 1 out, 2 in and out)
    // at time t of duration d, from b by the change c. Unknown kinds and
    // equations fall back to the first of their list (linear, in).
    float RunEquation(int transition, int equation, float t, float b, float c, float d) const;

    // Removals and completions write a diagnostic line to the log while
    // this is on (off by default: a busy screen ends hundreds a second).
    static void SetRemovalLog(bool on);

private:
    struct Entry {
        TweenTrack track;
        bool removed = false;
    };

    void StepTrack(Entry& entry, int dt);
    void Complete(Entry& entry);
    void Ease(TweenTrack& track, int now);
    void Remove(Entry& entry);
    void Compact();

    enum class Event { Start, Step, Complete };
    void Notify(Event event, TweenTrack& track);

    static constexpr int kKinds = 11;
    const tween::Easing* easings[kKinds];
    // Entries removed during a step stay in the list, marked, until the
    // outermost step ends: the walk and the handlers' references stay valid.
    std::list<Entry> tracks;
    std::vector<tween::TweenListener*> listeners;
    int stepping = 0;
};
