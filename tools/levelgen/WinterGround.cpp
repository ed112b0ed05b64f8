#include "tools/levelgen/WinterGround.h"

#include <algorithm>
#include <cmath>

namespace {

struct Tone {
    double r, g, b;
};

Tone Unpack(uint32_t word)
{
    return { double(word & 0xFF), double(word >> 8 & 0xFF), double(word >> 16 & 0xFF) };
}

uint32_t Pack(Tone c, uint32_t alpha)
{
    auto clamp = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return clamp(c.r) | clamp(c.g) << 8 | clamp(c.b) << 16 | (alpha & 0xFF000000u);
}

double Luma(Tone c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

Tone Mix(Tone a, Tone b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

// Each tone keeps the meadow pixel's light and dark (its noise, tufts,
// gravel, rims and shade) as a shift about the kind's middle brightness.
Tone Shifted(Tone base, double luma, double middle, double gain)
{
    const double by = (luma - middle) * gain;
    return { base.r + by, base.g + by, base.b + by * 0.8 };
}

Tone Snow(Tone meadow)
{
    // The meadow's sandy shore is warmer than its grass: there the snow
    // gives way to a pale rim of shore ice.
    if (meadow.r > meadow.g)
        return Mix({ 176, 212, 228 }, { 236, 242, 248 }, std::clamp((Luma(meadow) - 150.0) / 60.0, 0.0, 1.0) * 0.3);
    return Shifted({ 226, 233, 243 }, Luma(meadow), 134.0, 0.75);
}

Tone TroddenSnow(Tone meadow)
{
    return Shifted({ 178, 172, 170 }, Luma(meadow), 176.0, 0.9);
}

Tone IcyRock(Tone meadow)
{
    const double luma = Luma(meadow);
    return { luma * 0.82 + 8, luma * 0.92 + 14, luma * 1.02 + 30 };
}

Tone ColdWater(Tone meadow)
{
    return { meadow.r * 0.7 + 6, meadow.g * 0.9 + 8, meadow.b * 0.88 + 14 };
}

Tone FrozenCliff(Tone meadow)
{
    const double luma = Luma(meadow);
    return Mix({ luma * 0.95, luma * 0.92, luma * 0.98 + 12 }, meadow, 0.35);
}

} // namespace

bool WinterGround::Paints(const GroundMap& map)
{
    return map.Episode() == "EP02";
}

uint32_t WinterGround::Recolour(char kind, uint32_t meadow)
{
    const Tone tone = Unpack(meadow);
    switch (kind) {
    case '=':
        return Pack(TroddenSnow(tone), meadow);
    case 'R':
        return Pack(IcyRock(tone), meadow);
    case '~':
        return Pack(ColdWater(tone), meadow);
    case '^':
        return Pack(FrozenCliff(tone), meadow);
    default:
        return Pack(Snow(tone), meadow);
    }
}
