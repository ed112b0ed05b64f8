/*
 * Counts calls and, once more than 1000 ms have passed, turns them into a rate.
 */
#include "framework/app/RateCounter.h"

#include <cstdio>

namespace Vela {

void RateCounter::Tick(int32_t now)
{
    if (startTime == 0) {
        startTime = now;
        count = 0;
        return;
    }
    uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(startTime);
    if (elapsed > 1000) {
        // Scaled to one second: 90 calls in 2000 ms give 45; the fraction is cut off.
        rate = static_cast<int32_t>(1000.0 / static_cast<double>(elapsed) * static_cast<double>(static_cast<uint32_t>(count)));
        count = 0;
        startTime = now;
    }
    count++;
}

std::wstring RateCounter::ToText() const
{
    wchar_t figure[16] = L"-";
    if (rate != 0)
        std::swprintf(figure, 16, L"%3d", rate);
    return name + L": " + figure + L" Hz";
}

} // namespace Vela
