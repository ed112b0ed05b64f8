#pragma once

#include <cstdint>

namespace k3test {

// A pixel as the engine's images store it: red in the low byte, alpha in
// the top one.
inline uint32_t imageWord(int r, int g, int b, int a = 255)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

} // namespace k3test
