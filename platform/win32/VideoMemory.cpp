#include "platform/win32/VideoMemory.h"

#include <atomic>
#include <cstdlib>

namespace platform::win32 {

namespace {
constexpr uint32_t kDefaultMegabytes = 256;
std::atomic<int64_t> gOverride { -1 };
} // namespace

uint32_t totalVideoMemory()
{
    if (int64_t bytes = gOverride; bytes >= 0)
        return static_cast<uint32_t>(bytes);
    uint32_t megabytes = kDefaultMegabytes;
    if (const char* configured = std::getenv("K3_VIDEO_MEMORY_MB")) {
        char* end = nullptr;
        unsigned long value = std::strtoul(configured, &end, 10);
        // Figures past 4 GB do not fit the 32-bit byte count: the largest that does.
        if (end != configured && *end == 0)
            megabytes = value > 4095 ? 4095 : static_cast<uint32_t>(value);
    }
    return megabytes * 1024u * 1024u;
}

namespace testing {
void setTotalVideoMemory(int64_t bytes)
{
    gOverride = bytes;
}
} // namespace testing

} // namespace platform::win32
