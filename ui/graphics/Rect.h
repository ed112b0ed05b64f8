#pragma once

#include <cstdint>

namespace Vela {

// An integer rectangle: top-left corner and size.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    constexpr Rect() = default;
    constexpr Rect(int32_t left, int32_t top, int32_t w, int32_t h) : x(left), y(top), width(w), height(h) {}

    // The common part; rectangles that only touch give a width or height of
    // 0 at the touching edge, disjoint ones the all-zero rectangle.
    Rect Intersection(const Rect& other) const;
    // The smallest rectangle holding both. An empty rectangle (no width or
    // height) adds nothing; two empty ones give the all-zero rectangle.
    Rect Union(const Rect& other) const;
    // Width times height in 64 bits; 0 for an empty rectangle.
    int64_t Area() const;
    // No width or no height (a negative size counts as none).
    bool IsEmpty() const;

    bool operator==(const Rect&) const = default;
};

// A float rectangle for the sub-pixel image forms.
struct FRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const FRect&) const = default;
};

// A point of an integer polygon.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

} // namespace Vela
