// The AVX2 spans hand the processor back with the upper halves of the vector
// registers clear: left dirty, every later SSE instruction in the process
// (the system's compositor included) runs several times slower, which no
// result shows. The processor reports the state through XGETBV(1).

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftBlend.h"

#include <gtest/gtest.h>

#include <cpuid.h>

#include <cstdint>
#include <vector>

namespace k3test {
namespace {

using namespace platform::d3d;

// XGETBV with ECX = 1 is there when CPUID leaf 13, sub-leaf 1 says so.
bool canReadStateInUse()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(13, 1, &a, &b, &c, &d))
        return false;
    return (a & (1u << 2)) != 0 && __builtin_cpu_supports("avx2");
}

// Bit 2 of XINUSE: the upper halves of the YMM registers hold data.
bool upperHalvesDirty()
{
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4u) != 0;
}

TEST(VectorState, AvxSpansLeaveTheUpperRegisterHalvesClear)
{
    if (!canReadStateInUse())
        GTEST_SKIP() << "the processor has no AVX2 or cannot report its vector state";
    // Thirteen pixels: the eight-pixel loop and then the SSE2 and scalar rest.
    std::vector<uint32_t> dst(13, 0xFF204060u), src(13, 0x80808080u);
    const uint32_t modes[][2] = { { D3DBLEND_ONE, D3DBLEND_INVSRCALPHA },
                                  { D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA },
                                  { D3DBLEND_SRCCOLOR, D3DBLEND_DESTCOLOR } };
    for (const auto& mode : modes) {
        SoftBlend::span(mode[0], mode[1], SoftBlend::Simd::Avx2)(dst.data(), src.data(), int32_t(dst.size()));
        EXPECT_FALSE(upperHalvesDirty()) << "blend " << mode[0] << "/" << mode[1];
    }
    SoftBlend::modulateSpan(dst.data(), int32_t(dst.size()), 0xFF808080u, SoftBlend::Simd::Avx2);
    EXPECT_FALSE(upperHalvesDirty()) << "modulate";
    SoftBlend::copyOpaque(dst.data(), src.data(), int32_t(dst.size()), SoftBlend::Simd::Avx2);
    EXPECT_FALSE(upperHalvesDirty()) << "opaque copy";
}

} // namespace
} // namespace k3test
