#include "platform/d3d/SoftBlend.h"

#include "platform/d3d/D3DTypes.h"

#include <array>
#include <utility>

namespace platform::d3d {

namespace {

template <uint32_t F, bool Alpha>
inline uint32_t factor(uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da)
{
    if constexpr (F == D3DBLEND_ZERO)
        return 0;
    else if constexpr (F == D3DBLEND_ONE)
        return 255;
    else if constexpr (F == D3DBLEND_SRCCOLOR)
        return sc;
    else if constexpr (F == D3DBLEND_INVSRCCOLOR)
        return 255 - sc;
    else if constexpr (F == D3DBLEND_SRCALPHA)
        return sa;
    else if constexpr (F == D3DBLEND_INVSRCALPHA)
        return 255 - sa;
    else if constexpr (F == D3DBLEND_DESTALPHA)
        return da;
    else if constexpr (F == D3DBLEND_INVDESTALPHA)
        return 255 - da;
    else if constexpr (F == D3DBLEND_DESTCOLOR)
        return dc;
    else if constexpr (F == D3DBLEND_INVDESTCOLOR)
        return 255 - dc;
    else if constexpr (Alpha)
        return 255; // SRCALPHASAT leaves alpha at full weight
    else
        return sa < 255 - da ? sa : 255 - da;
}

template <uint32_t S, uint32_t D, uint32_t Shift>
inline uint32_t channel(uint32_t s, uint32_t d)
{
    uint32_t sc = (s >> Shift) & 255, dc = (d >> Shift) & 255;
    uint32_t sa = s >> 24, da = d >> 24;
    constexpr bool alpha = Shift == 24;
    uint32_t r = SoftBlend::mul8(sc, factor<S, alpha>(sc, sa, dc, da)) +
                 SoftBlend::mul8(dc, factor<D, alpha>(sc, sa, dc, da));
    return (r > 255 ? 255 : r) << Shift;
}

template <uint32_t S, uint32_t D>
void blendSpan(uint32_t* __restrict dst, const uint32_t* __restrict src, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        uint32_t s = src[i], d = dst[i];
        dst[i] = channel<S, D, 0>(s, d) | channel<S, D, 8>(s, d) | channel<S, D, 16>(s, d) |
                 channel<S, D, 24>(s, d);
    }
}

template <uint32_t S, uint32_t... D>
constexpr std::array<SoftBlend::SpanFn, sizeof...(D)> tableRow(std::integer_sequence<uint32_t, D...>)
{
    return {&blendSpan<S, D + 1>...};
}

template <uint32_t... S>
constexpr auto table(std::integer_sequence<uint32_t, S...>)
{
    return std::array{tableRow<S + 1>(std::make_integer_sequence<uint32_t, 11>{})...};
}

constexpr auto kTable = table(std::make_integer_sequence<uint32_t, 11>{});

} // namespace

SoftBlend::SpanFn SoftBlend::span(uint32_t srcBlend, uint32_t destBlend)
{
    if (srcBlend < 1 || srcBlend > 11 || destBlend < 1 || destBlend > 11)
        return nullptr;
    return kTable[srcBlend - 1][destBlend - 1];
}

bool SoftBlend::readsDestAlpha(uint32_t srcBlend, uint32_t destBlend)
{
    auto reads = [](uint32_t f) {
        return f == D3DBLEND_DESTALPHA || f == D3DBLEND_INVDESTALPHA || f == D3DBLEND_SRCALPHASAT;
    };
    return reads(srcBlend) || reads(destBlend);
}

} // namespace platform::d3d
