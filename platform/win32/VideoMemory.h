#pragma once

#include <cstdint>

namespace platform::win32 {

// Total video memory in bytes, 0 when unknown. Linux offers no portable way
// to read it, so the layer answers a configured figure: the environment
// variable K3_VIDEO_MEMORY_MB when set (0 means unknown), else 256 MB.
uint32_t totalVideoMemory();

namespace testing {
// Replaces the figure; a negative value restores the configured one.
void setTotalVideoMemory(int64_t bytes);
} // namespace testing

} // namespace platform::win32
