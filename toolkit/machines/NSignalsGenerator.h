#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ISignalsGeneratorListener;

// Plays a queue of named signals: after a random first wait (RandInt over
// its range, ms), each signal once its own delay has passed since the one
// before; at most one per update. Nothing is played at the end of the first
// wait. With the queue played out it stops; with an empty queue it keeps
// running and waits. Main thread only.
class NSignalsGenerator {
public:
    NSignalsGenerator() = default;
    virtual ~NSignalsGenerator() = default;

    // Names the generator, stores the wait range and stops; the queue and
    // the listener stay.
    void Init(std::string generatorName, int32_t waitMinMs, int32_t waitMaxMs);
    // Changes nothing else, not even the delay a running generator waits for.
    void AddSignal(std::string signalName, int32_t delayMs);
    void ClearSignals();
    // Draws the first wait and runs; nothing when already running. The
    // elapsed time is kept.
    void Start();
    // Keeps the queue: a later Start plays the rest after a new first wait.
    void Stop();
    void Update(int32_t dtMs);

    bool IsRunning() const { return running; }
    const std::string& GetName() const { return name; }
    size_t GetSignalCount() const { return signalNames.size(); }
    int32_t GetFirstWait() const { return firstWait; }

    // Not owned; may be null.
    ISignalsGeneratorListener* listener = nullptr;

private:
    void Emit();

    std::string name;
    std::vector<std::string> signalNames;
    std::vector<int32_t> signalDelays;
    bool running = false;
    bool firstWaitDone = false;
    int32_t firstWaitMin = 0;
    int32_t firstWaitMax = 0;
    int32_t firstWait = 0;
    int32_t currentDelay = 1;
    int32_t elapsed = 0;
};
