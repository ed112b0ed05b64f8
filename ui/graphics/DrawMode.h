#pragma once

#include <cstdint>

namespace Vela {

// Draw modes: the blend mode handed to the engine picture unchanged.
enum DrawMode : int32_t {
    kDrawModeAdditive = 0,       // source alpha, one
    kDrawModeNormal = 1,         // source alpha, one minus source alpha (the default)
    kDrawModePremultiplied = 2,  // one, one minus source alpha
    kDrawModeErase = 3,          // zero, one minus source alpha: erases by the source's alpha
    kDrawModeAdditiveAlt = 4,    // as kDrawModeAdditive
    kDrawModeMultiply = 5,       // zero, source colour
};

} // namespace Vela
