/*
 * Keeps the test switches and call counters in one shared state. The testing functions set it and
 * the functions in the hooks namespace read it back; two of those also use up a count with each
 * call. The adapter table is not part of it but belongs to SoftAdapter, so a reset has to restore
 * both.
 */
#include "platform/d3d/D3DTesting.h"

#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "platform/d3d/SoftHooks.h"

#include <set>

namespace {

struct HookState {
    platform::testing::D3DCounters counters;
    std::set<std::string> failingLibraries;
    uint32_t resetRefusals = 0;
    uint32_t createFailures = 0;
    uint64_t textureLimit = 0;
    bool wideSimd = true;
    bool widestSimd = true;
};

// Built on first use, so it is ready however early it is called.
HookState& state()
{
    static HookState s;
    return s;
}

} // namespace

namespace platform::testing {

d3d::SoftDeviceConfig& d3dConfig() { return d3d::SoftAdapter::table(); }
D3DCounters& d3dCounters() { return state().counters; }

void resetD3D()
{
    // Assigned in place, so references handed out by d3dCounters stay valid and see the cleared
    // values.
    state() = HookState{};
    d3dConfig() = d3d::SoftDeviceConfig{};
}

void failD3DLibrary(const std::string& name, bool fail)
{
    if (fail)
        state().failingLibraries.insert(name);
    else
        state().failingLibraries.erase(name);
}

void loseD3DDevice(uint32_t lostChecks)
{
    // Nothing is stored here: devices created later are not affected.
    for (d3d::SoftDevice* device : d3d::SoftDevice::live())
        device->lose(lostChecks);
}

void refuseD3DReset(uint32_t count) { state().resetRefusals = count; }
void failD3DTextureMemoryAfter(uint64_t bytes) { state().textureLimit = bytes; }
void failD3DCreateDevice(uint32_t count) { state().createFailures = count; }
void allowD3DWideSimd(bool allow) { state().wideSimd = allow; }
void allowD3DWidestSimd(bool allow) { state().widestSimd = allow; }

} // namespace platform::testing

namespace platform::d3d::hooks {

bool libraryFails(const std::string& name) { return state().failingLibraries.count(name) != 0; }

// Each call that returns true uses up one refusal: a count of 2 gives true, true, then false. Ask
// once per reset attempt.
bool takeResetRefusal()
{
    if (state().resetRefusals == 0)
        return false;
    --state().resetRefusals;
    return true;
}

bool takeCreateDeviceFailure()
{
    if (state().createFailures == 0)
        return false;
    --state().createFailures;
    return true;
}

uint64_t textureMemoryLimit() { return state().textureLimit; }
bool wideSimdAllowed() { return state().wideSimd; }
bool widestSimdAllowed() { return state().widestSimd; }

} // namespace platform::d3d::hooks
