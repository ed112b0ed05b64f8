#include "framework/util/MersenneTwister.h"

namespace Vela {

MersenneTwister& GetRandomGenerator()
{
    static MersenneTwister generator;
    return generator;
}

int RandInt(int a, int b)
{
    int64_t range = static_cast<int64_t>(b) - a + 1;
    int64_t value = GetRandomGenerator().Next();
    if (range <= 0)
        return a;
    return static_cast<int>(a + value % range);
}

float MapRandomToFloat(uint32_t value, float a, float b)
{
    // Extended precision first, one rounding to float at the end: that is
    // what lets b itself come out for the largest values.
    long double scaled = static_cast<long double>(value) * (static_cast<long double>(b) - a) * 0x1p-31L;
    return static_cast<float>(a + scaled);
}

float RandFloat(float a, float b)
{
    return MapRandomToFloat(GetRandomGenerator().Next(), a, b);
}

} // namespace Vela
