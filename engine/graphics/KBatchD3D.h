#pragma once

#include "engine/graphics/KBatchD3D9.h"

// The vertex batch of the Direct3D 8 window: the Direct3D 9 batch over the
// window's Direct3D 8 device (vertex format through SetVertexShader, stream
// without offset).
class KBatchD3D : public KBatchD3D9 {
};
