#pragma once

// Two floats with the board's fast approximations of length and direction.
struct Vec2 {
    Vec2() = default;
    Vec2(float x, float y) : x(x), y(y) {}

    // An approximate square root of x*x + y*y from the float's bits: a few
    // per cent off, exact for powers of four. (3, 4) gives 5.125.
    float Length() const;
    // About unit length, by the bit-level reciprocal square root and one
    // Newton step; (0, 0) is left alone.
    void Normalize();

    float x = 0;
    float y = 0;
};
