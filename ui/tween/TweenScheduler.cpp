#include "ui/tween/TweenScheduler.h"

#include "engine/system/KLog.h"
#include "ui/tween/Back.h"
#include "ui/tween/Bounce.h"
#include "ui/tween/Circ.h"
#include "ui/tween/Cubic.h"
#include "ui/tween/Elastic.h"
#include "ui/tween/Expo.h"
#include "ui/tween/Linear.h"
#include "ui/tween/Quad.h"
#include "ui/tween/Quart.h"
#include "ui/tween/Quint.h"
#include "ui/tween/Sine.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

// Shared by every scheduler of the program; they hold no state.
const tween::Linear kLinear;
const tween::Sine kSine;
const tween::Quint kQuint;
const tween::Quart kQuart;
const tween::Quad kQuad;
const tween::Expo kExpo;
const tween::Elastic kElastic;
const tween::Cubic kCubic;
const tween::Circ kCirc;
const tween::Bounce kBounce;
const tween::Back kBack;

std::atomic<bool> gRemovalLog { false };

// How many tracks added during one step that step still advances.
constexpr size_t kTweensAddedPerStep = 256;

// Durations come from content: a float past the int range has no int
// value, so lengths stop at the largest float below 2^31 and elapsed times
// (which must still pass such a length) at 2^62.
int WholeMs(float ms)
{
    constexpr float kLimit = 2147483520.0f;
    if (!(ms > -kLimit))
        return -static_cast<int>(kLimit);
    return ms < kLimit ? static_cast<int>(ms) : static_cast<int>(kLimit);
}

int64_t WholeElapsedMs(float ms)
{
    constexpr float kLimit = 4611686018427387904.0f;
    if (!(ms > -kLimit))
        return -static_cast<int64_t>(kLimit);
    return ms < kLimit ? static_cast<int64_t>(ms) : static_cast<int64_t>(kLimit);
}

void logRemoval()
{
    if (gRemovalLog.load(std::memory_order_relaxed))
        logMessage("-Parameter removed");
}

} // namespace

TweenScheduler::TweenScheduler()
    : easings { &kLinear, &kSine, &kQuint, &kQuart, &kQuad, &kExpo, &kElastic, &kCubic, &kCirc, &kBounce, &kBack }
{
}

void TweenScheduler::SetRemovalLog(bool on)
{
    gRemovalLog.store(on, std::memory_order_relaxed);
}

void TweenScheduler::Clear()
{
    for (Entry& entry : tracks)
        entry.removed = true;
    std::fill(listeners.begin(), listeners.end(), nullptr);
    Compact();
}

void TweenScheduler::AddListener(tween::TweenListener* listener)
{
    listeners.push_back(listener);
}

void TweenScheduler::RemoveListener(tween::TweenListener* listener)
{
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end() || !listener)
        return;
    *found = nullptr;
    Compact();
}

void TweenScheduler::AddTween(TweenTrack& track)
{
    track.elapsed = 0;
    if (track.delay > 0)
        track.delayFinished = false;
    for (TweenTarget& target : track.targets)
        if (target.value)
            target.start = *target.value;
    tracks.push_back({ track, false });
}

void TweenScheduler::RemoveTween(const TweenTrack& track)
{
    auto found = std::find_if(tracks.begin(), tracks.end(),
                              [&](const Entry& entry) { return !entry.removed && entry.track == track; });
    if (found != tracks.end())
        Remove(*found);
}

void TweenScheduler::RemoveAllTweens()
{
    for (Entry& entry : tracks)
        if (!entry.removed) {
            entry.removed = true;
            logRemoval();
        }
    Compact();
}

bool TweenScheduler::HasTweens() const
{
    return std::any_of(tracks.begin(), tracks.end(), [](const Entry& entry) { return !entry.removed; });
}

void TweenScheduler::Remove(Entry& entry)
{
    entry.removed = true;
    logRemoval();
    Compact();
}

void TweenScheduler::Compact()
{
    if (stepping > 0)
        return;
    tracks.remove_if([](const Entry& entry) { return entry.removed; });
    listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
}

void TweenScheduler::Step(int dt)
{
    stepping++;
    // A list iterator survives appends, and removals only mark entries, so
    // the walk reaches every track once, those appended meanwhile included.
    // Tracks that end at once and start others would keep one walk going
    // for ever; past the budget the newcomers wait for the next step.
    size_t budget = tracks.size() + kTweensAddedPerStep;
    for (auto entry = tracks.begin(); entry != tracks.end() && budget > 0; ++entry, --budget)
        if (!entry->removed)
            StepTrack(*entry, dt);
    stepping--;
    Compact();
}

void TweenScheduler::StepTrack(Entry& entry, int dt)
{
    TweenTrack& track = entry.track;
    if (!track.started) {
        Notify(Event::Start, track);
        track.started = true;
    }
    if (entry.removed)
        return;
    Notify(Event::Step, track);
    if (entry.removed)
        return;
    track.elapsed += static_cast<float>(dt);
    int64_t now = WholeElapsedMs(track.elapsed);
    if (!track.delayFinished) {
        if (track.elapsed > track.delay) {
            track.delayFinished = true;
            track.elapsed = 0;
        }
        return;
    }
    // A track without a positive length has nothing to ease: dividing by
    // its zero length would write NaN.
    int length = WholeMs(track.duration);
    bool easing = length > 0
        && (static_cast<float>(now) <= track.duration || static_cast<float>(now - dt) < track.duration);
    if (easing)
        Ease(track, static_cast<int>(std::min<int64_t>(now, INT32_MAX)));
    else
        Complete(entry);
}

void TweenScheduler::Ease(TweenTrack& track, int now)
{
    int length = WholeMs(track.duration);
    float t = static_cast<float>(std::min(now, length));
    for (const TweenTarget& target : track.targets)
        if (target.value)
            *target.value = RunEquation(track.transition, track.equation, t, target.start, target.end - target.start,
                                        static_cast<float>(length));
}

void TweenScheduler::Complete(Entry& entry)
{
    for (const TweenTarget& target : entry.track.targets)
        if (target.value)
            *target.value = target.end;
    TweenTrack finished = entry.track;
    Remove(entry);
    Notify(Event::Complete, finished);
}

void TweenScheduler::Notify(Event event, TweenTrack& track)
{
    stepping++;
    // Listeners added during the event hear from the next one; removed ones
    // are skipped at once.
    size_t count = listeners.size();
    for (size_t i = 0; i < count; i++) {
        tween::TweenListener* listener = listeners[i];
        if (!listener)
            continue;
        switch (event) {
        case Event::Start: listener->OnStart(track); break;
        case Event::Step: listener->OnStep(track); break;
        case Event::Complete: listener->OnComplete(track); break;
        }
    }
    stepping--;
}

float TweenScheduler::RunEquation(int transition, int equation, float t, float b, float c, float d) const
{
    const tween::Easing* easing = easings[(transition >= 0 && transition < kKinds) ? transition : 0];
    switch (equation) {
    case 1: return easing->EaseOut(t, b, c, d);
    case 2: return easing->EaseInOut(t, b, c, d);
    default: return easing->EaseIn(t, b, c, d);
    }
}
