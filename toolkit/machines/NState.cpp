/*
 * Counts down a state's time: 30 ms left minus a 50 ms step gives 0.
 */
#include "toolkit/machines/NState.h"

void NState::Tick(int32_t dtMs)
{
    if (noTimeLimit)
        return;
    timeLeft -= dtMs;
    if (timeLeft < 0)
        timeLeft = 0;
}
