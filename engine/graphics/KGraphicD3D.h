#pragma once

#include "engine/graphics/KGraphicD3D9.h"

// The picture of the Direct3D 8 window. It shares every body with the
// Direct3D 9 picture: the window hands the module its Direct3D 8 device
// behind the Direct3D 9 calls, and the module's device facts (no
// compressed textures, the "D3D8" log lines, one wait message) do the rest.
// Pictures decoded as compressed blocks are refused by the upload.
class KGraphicD3D : public KGraphicD3D9 {
};
