#pragma once

#include "platform/d3d/Direct3D8.h"
#include "platform/d3d/Direct3D9.h"

// The Direct3D 8 window, pictures, batches and shaders run the Direct3D 9
// back end's code. This bridge gives them the Direct3D 9 calls they make in
// terms of the Direct3D 8 interfaces, the way Direct3D 8 expresses each:
// samplers as texture stage states, the vertex format through
// SetVertexShader, colour and depth bound by one SetRenderTarget (a target
// without a depth surface draws with none), render-target read-back by
// CopyRects, pixel shaders as handles without constants, and no event query.
class KDirect3D8Bridge {
public:
    // Takes over the caller's reference on `direct3D8`; null gives null.
    static platform::d3d::IDirect3D9* wrap(platform::d3d::IDirect3D8* direct3D8);
};
