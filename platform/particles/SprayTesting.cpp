/*
 * Counters form a stack linked through their saved predecessors, so they must be destroyed newest
 * first.
 */
#include "platform/particles/SprayTesting.h"

namespace platform::testing {

namespace {
SprayLoadCounter* active = nullptr;
}

SprayLoadCounter::SprayLoadCounter() : previous(active)
{
    active = this;
}

SprayLoadCounter::~SprayLoadCounter()
{
    active = previous;
}

SprayLoadCounter* SprayLoadCounter::Active()
{
    return active;
}

} // namespace platform::testing
