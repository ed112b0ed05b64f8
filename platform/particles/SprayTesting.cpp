#include "platform/particles/SprayTesting.h"

namespace SprayParticles::testing {

SprayCounters& sprayCounters()
{
    static SprayCounters counters;
    return counters;
}

} // namespace SprayParticles::testing
