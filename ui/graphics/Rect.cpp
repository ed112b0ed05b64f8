#include "ui/graphics/Rect.h"

#include <algorithm>
#include <limits>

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

bool Rect::IsEmpty() const
{
    return width <= 0 || height <= 0;
}

Rect Rect::Union(const Rect& other) const
{
    if (other.IsEmpty())
        return IsEmpty() ? Rect() : *this;
    if (IsEmpty())
        return other;
    // Edges in 64 bits, as Intersection takes them; a union past the int
    // range is cut at its end rather than wrapped.
    const int64_t left = std::min(x, other.x);
    const int64_t top = std::min(y, other.y);
    const int64_t right = std::max(int64_t(x) + width, int64_t(other.x) + other.width);
    const int64_t bottom = std::max(int64_t(y) + height, int64_t(other.y) + other.height);
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
    return Rect(int32_t(left), int32_t(top), int32_t(std::min(right - left, kMost)),
                int32_t(std::min(bottom - top, kMost)));
}

int64_t Rect::Area() const
{
    return IsEmpty() ? 0 : int64_t(width) * height;
}

} // namespace Vela
