#pragma once

#include <cstdint>

class IGenerateListener;

// A timer that fires once per random period after a random first delay,
// both drawn with RandInt from their ranges (ms, both ends included). The
// end of the first delay does not fire; the first period starts counting on
// the next update. A fired timer stops: Resume counts the period drawn at
// the fire, Start begins again with a new first delay. Main thread only.
class NGenerateTimer {
public:
    NGenerateTimer() = default;
    virtual ~NGenerateTimer() = default;

    // Stores both ranges and stops; the listener stays.
    void Init(int32_t firstMinMs, int32_t firstMaxMs, int32_t periodMinMs, int32_t periodMaxMs);
    // Draws both times and runs; nothing when already running. The elapsed
    // time is kept.
    void Start();
    // Keeps the elapsed time.
    void Stop() { running = false; }
    // Counts the current period from 0.
    void Resume();
    void Update(int32_t dtMs);

    bool IsRunning() const { return running; }
    bool IsFirstDelayDone() const { return firstDelayDone; }
    int32_t GetFirstDelay() const { return firstDelay; }
    int32_t GetPeriod() const { return period; }
    int32_t GetElapsed() const { return elapsed; }

    // Not owned; may be null.
    IGenerateListener* listener = nullptr;

private:
    void Fire();

    bool running = false;
    bool firstDelayDone = false;
    int32_t firstDelayMin = 0;
    int32_t firstDelayMax = 0;
    int32_t firstDelay = 0;
    int32_t periodMin = 1000;
    int32_t periodMax = 1000;
    int32_t period = 1;
    int32_t elapsed = 0;
};
