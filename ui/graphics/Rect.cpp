#include "ui/graphics/Rect.h"

#include <algorithm>

namespace Vela {

Rect Rect::Intersection(const Rect& other) const
{
    // In 64 bits: edges of rectangles near the int range must not wrap.
    const int64_t left = std::max(x, other.x);
    const int64_t w = std::min(int64_t(x) + width, int64_t(other.x) + other.width) - left;
    if (w < 0)
        return Rect();
    const int64_t top = std::max(y, other.y);
    const int64_t h = std::min(int64_t(y) + height, int64_t(other.y) + other.height) - top;
    if (h < 0)
        return Rect();
    return Rect(int32_t(left), int32_t(top), int32_t(w), int32_t(h));
}

} // namespace Vela
