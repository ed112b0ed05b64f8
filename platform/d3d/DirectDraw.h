#pragma once

// The DirectDraw 7 query of the total video memory, the only DirectDraw
// call the window back ends make.

#include "platform/d3d/D3DTypes.h"

#include <cstdint>

namespace platform::d3d {

struct GUID {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};

extern const GUID IID_IDirectDraw7;

constexpr int32_t DDERR_INVALIDPARAMS = static_cast<int32_t>(0x80070057u);
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;

struct DDSCAPS2 {
    uint32_t dwCaps, dwCaps2, dwCaps3, dwCaps4;
};

class IDirectDraw7 : public IUnknownLike {
public:
    virtual int32_t GetAvailableVidMem(DDSCAPS2* caps, uint32_t* total, uint32_t* free) = 0;
};

// Creates the DirectDraw object of the primary display (`driver` null).
int32_t DirectDrawCreateEx(GUID* driver, void** object, const GUID& iid, void* outer);

} // namespace platform::d3d
