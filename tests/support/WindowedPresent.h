#pragma once

// The present parameters every windowed device of the tests asks for: one
// back buffer that is thrown away at each present. A width or height of 0
// takes the window's.

#include "platform/d3d/D3DTypes.h"

#include <cstdint>

namespace k3test {

inline platform::d3d::D3DPRESENT_PARAMETERS WindowedPresent(
    uint32_t width, uint32_t height, uint32_t interval = platform::d3d::D3DPRESENT_INTERVAL_DEFAULT,
    platform::d3d::D3DFORMAT format = platform::d3d::D3DFMT_X8R8G8B8)
{
    platform::d3d::D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = platform::d3d::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = 1;
    pp.PresentationInterval = interval;
    return pp;
}

} // namespace k3test
