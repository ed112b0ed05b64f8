/*
 * Plays queued signals in order, timed by Update. Names and delays sit in two parallel lists whose
 * entries belong together by index, so whatever changes one must change the other. Start loads the
 * first delay, and Emit loads the following one after each signal.
 */
#include "toolkit/machines/NSignalsGenerator.h"

#include "framework/util/MersenneTwister.h"
#include "toolkit/machines/ISignalsGeneratorListener.h"

#include <utility>

void NSignalsGenerator::Init(std::string generatorName, int32_t waitMinMs, int32_t waitMaxMs)
{
    name = std::move(generatorName);
    firstWaitMin = waitMinMs;
    firstWaitMax = waitMaxMs;
    running = false;
    firstWaitDone = false;
    firstWait = 0;
    currentDelay = 1;
    elapsed = 0;
}

void NSignalsGenerator::AddSignal(std::string signalName, int32_t delayMs)
{
    signalNames.push_back(std::move(signalName));
    signalDelays.push_back(delayMs);
}

void NSignalsGenerator::ClearSignals()
{
    signalNames.clear();
    signalDelays.clear();
}

void NSignalsGenerator::Start()
{
    if (running)
        return;
    // With an empty queue the delay becomes 0, so a signal added later plays on the next update
    // once the first wait is over, whatever its own delay.
    currentDelay = signalDelays.empty() ? 0 : signalDelays.front();
    firstWait = Vela::RandInt(firstWaitMin, firstWaitMax);
    firstWaitDone = false;
    running = true;
}

void NSignalsGenerator::Stop()
{
    elapsed = 0;
    running = false;
}

void NSignalsGenerator::Update(int32_t dtMs)
{
    if (!running)
        return;
    elapsed += dtMs;
    if (!firstWaitDone) {
        if (elapsed >= firstWait) {
            firstWaitDone = true;
            elapsed = 0;
        }
        return;
    }
    if (elapsed < currentDelay || signalNames.empty())
        return;
    Emit();
}

void NSignalsGenerator::Emit()
{
    // The signal leaves the queue before the listener hears it, so that a
    // listener may clear or refill the queue; what it leaves decides whether
    // the generator goes on.
    std::string signalName = std::move(signalNames.front());
    signalNames.erase(signalNames.begin());
    signalDelays.erase(signalDelays.begin());
    if (listener)
        listener->OnSignal(name, std::move(signalName));
    // Time past the delay is dropped: a signal due at 100 but played at 130 does not bring the
    // next one forward.
    elapsed = 0;
    if (signalNames.empty())
        running = false;
    else
        currentDelay = signalDelays.front();
}
