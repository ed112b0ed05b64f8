/*
 * Answers video memory questions through a small DirectDraw 7 object: DirectDrawCreateEx checks
 * the request and creates it, and GetAvailableVidMem combines the adapter's configured total with
 * what the live software devices report.
 */
#include "platform/d3d/DirectDraw.h"

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/RefCounted.h"
#include "platform/d3d/SoftDevice.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d {

const GUID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace {

class DirectDraw7 final : public RefCounted<IDirectDraw7> {
public:
    int32_t GetAvailableVidMem(DDSCAPS2* caps, uint32_t* total, uint32_t* free) override
    {
        if (!caps || (!total && !free))
            return DDERR_INVALIDPARAMS;
        uint32_t all = SoftAdapter::config().videoMemoryTotal;
        if (total)
            *total = (caps->dwCaps & DDSCAPS_VIDEOMEMORY) ? all : 0;
        // Starts from the total and takes the lowest figure of any live device, so without a
        // device all memory counts as free. With a total of 64 MB and devices reporting 40 and 50,
        // the answer is 40.
        if (free) {
            uint32_t available = all;
            for (SoftDevice* device : SoftDevice::live())
                available = std::min(available, device->availableTextureMemory());
            *free = (caps->dwCaps & DDSCAPS_VIDEOMEMORY) ? available : 0;
        }
        return DD_OK;
    }
};

bool sameGuid(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

} // namespace

int32_t DirectDrawCreateEx(GUID* driver, void** object, const GUID& iid, void* outer)
{
    if (!object)
        return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // Only the default driver, no outer object and the DirectDraw 7 id are accepted.
    if (driver || outer || !sameGuid(iid, IID_IDirectDraw7))
        return DDERR_INVALIDPARAMS;
    *object = static_cast<IDirectDraw7*>(new DirectDraw7());
    return DD_OK;
}

} // namespace platform::d3d
