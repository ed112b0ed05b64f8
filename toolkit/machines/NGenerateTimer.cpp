/*
 * Counts update time through a first delay and then a period, both on the same elapsed counter.
 * Each fire leaves the timer stopped until Resume or Start.
 */
#include "toolkit/machines/NGenerateTimer.h"

#include "framework/util/MersenneTwister.h"
#include "toolkit/machines/IGenerateListener.h"

void NGenerateTimer::Init(int32_t firstMinMs, int32_t firstMaxMs, int32_t periodMinMs, int32_t periodMaxMs)
{
    firstDelayMin = firstMinMs;
    firstDelayMax = firstMaxMs;
    periodMin = periodMinMs;
    periodMax = periodMaxMs;
    running = false;
    firstDelayDone = false;
    firstDelay = 0;
    elapsed = 0;
    period = 1;
}

void NGenerateTimer::Start()
{
    if (running)
        return;
    firstDelay = Vela::RandInt(firstDelayMin, firstDelayMax);
    period = Vela::RandInt(periodMin, periodMax);
    firstDelayDone = false;
    running = true;
}

void NGenerateTimer::Resume()
{
    elapsed = 0;
    running = true;
}

void NGenerateTimer::Update(int32_t dtMs)
{
    if (!running)
        return;
    elapsed += dtMs;
    if (!firstDelayDone) {
        if (elapsed >= firstDelay) {
            firstDelayDone = true;
            // The overshoot is dropped: with a delay of 100 and steps of 30, it ends at 120 and
            // the period counts from 0.
            elapsed = 0;
        }
        return;
    }
    if (elapsed >= period)
        Fire();
}

void NGenerateTimer::Fire()
{
    elapsed = 0;
    // Cleared before the notice, so the listener can call Start from inside OnGenerate; Start does
    // nothing while running.
    running = false;
    period = Vela::RandInt(periodMin, periodMax);
    if (listener)
        listener->OnGenerate();
}
