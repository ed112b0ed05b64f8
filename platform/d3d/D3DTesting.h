#pragma once

// Test hooks of the software Direct3D stand-in. Production code never calls
// these.

#include "platform/d3d/SoftDeviceConfig.h"

#include <cstdint>
#include <string>

namespace platform::testing {

// Counters of the calls the back ends' state caches are meant to avoid.
struct D3DCounters {
    uint64_t renderStates = 0;
    uint64_t samplerStates = 0;
    uint64_t textureStageStates = 0;
    uint64_t setTextures = 0;
    uint64_t transforms = 0;
    uint64_t vertexFormats = 0;
    uint64_t draws = 0;
    uint64_t presents = 0;
    uint64_t resets = 0;
    uint64_t locksDiscard = 0;
    uint64_t locksNoOverwrite = 0;
    uint64_t locksPlain = 0;
    // Locks of surfaces on their own (not through their texture), the last
    // one's rectangle (all zero for the whole surface) and flags.
    uint64_t surfaceLocks = 0;
    d3d::RECT lastSurfaceLockRect {};
    uint32_t lastSurfaceLockFlags = 0;
    uint64_t renderStateSets[d3d::D3DRS_COUNT] = {};
};

// The adapter table SoftAdapter::config() answers from, to change; changes
// apply to devices and factories created afterwards.
d3d::SoftDeviceConfig& d3dConfig();
D3DCounters& d3dCounters();
// Restores the default adapter, clears the counters and every hook below.
void resetD3D();

// "d3d9.dll" / "d3d8.dll" / "ddraw.dll" cannot be loaded while set.
void failD3DLibrary(const std::string& name, bool fail = true);
// Every live device is lost now: TestCooperativeLevel reports DEVICELOST for
// `lostChecks` calls, then DEVICENOTRESET until a Reset succeeds.
void loseD3DDevice(uint32_t lostChecks = 0);
// The next `count` Reset calls fail with DEVICELOST.
void refuseD3DReset(uint32_t count);
// Texture creation in video memory fails with OUTOFVIDEOMEMORY once the
// textures alive would exceed `bytes`; 0 switches the limit off.
void failD3DTextureMemoryAfter(uint64_t bytes);
// The next device creation fails with NOTAVAILABLE `count` times.
void failD3DCreateDevice(uint32_t count);
// Holds the device's span loops to SSE2 even where wider ones would run,
// so that both give their pixels on one machine. Set before drawing.
void allowD3DWideSimd(bool allow);
// Holds the particle spans to AVX2 where AVX-512 would run.
void allowD3DWidestSimd(bool allow);

} // namespace platform::testing
