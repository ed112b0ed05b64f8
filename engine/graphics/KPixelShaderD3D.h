#pragma once

#include "engine/graphics/KPixelShaderD3D9.h"

// The pixel shader of the Direct3D 8 window: a shader handle of the
// Direct3D 8 device behind the Direct3D 9 shader's calls, without constants.
class KPixelShaderD3D : public KPixelShaderD3D9 {
public:
    using KPixelShaderD3D9::KPixelShaderD3D9;
};
