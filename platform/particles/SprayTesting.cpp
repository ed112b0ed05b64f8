#include "platform/particles/SprayTesting.h"

namespace platform::testing {

namespace {
SprayLoadCounter* active = nullptr;
}

SprayLoadCounter::SprayLoadCounter()
{
    active = this;
}

SprayLoadCounter::~SprayLoadCounter()
{
    if (active == this)
        active = nullptr;
}

SprayLoadCounter* SprayLoadCounter::Active()
{
    return active;
}

} // namespace platform::testing
