#pragma once

#include <cstdint>

// Total video memory in bytes as the display reports it; 0 when it cannot be
// read (the window then takes the device's texture-memory figure).
uint32_t getTotalVideoMemory();
