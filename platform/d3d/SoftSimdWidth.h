#pragma once

// The widest vectors the span loops may use: what the processor has, held
// narrower by the environment variable K3_SIMD ("sse2", "avx2" or "avx512")
// so that a benchmark or a test run on a wide machine can measure the paths
// that narrower machines take, and by the device's test hooks.

#include <optional>
#include <string_view>

namespace platform::d3d {

enum class SimdWidth { Sse2 = 0, Avx2 = 1, Avx512 = 2 };

class SoftSimdWidth {
public:
    // What the processor runs: AVX-512 needs F, BW and VL together.
    static SimdWidth processor();
    // The width the device draws with now: the narrowest of the processor,
    // K3_SIMD and the test hooks. A K3_SIMD the program does not know is
    // ignored (see requested()).
    static SimdWidth chosen();
    // K3_SIMD as read at the first call; nullopt when unset. Sets `valid`
    // to false when it is set to a name that is not a width.
    static std::optional<SimdWidth> requested(bool* valid = nullptr);
    // "sse2", "avx2", "avx512".
    static const char* name(SimdWidth width);
    static std::optional<SimdWidth> parse(std::string_view name);
};

} // namespace platform::d3d
