#pragma once

// Cheap approximations for the particle code, where precision does not
// matter. All work in single precision.

// The distance between (ax, ay) and (bx, by) from the halved exponent of the
// squared distance: exact for powers of 4, 5.125 for a true 5.
float FastDistance(float ax, float ay, float bx, float by);
// A parabola through the sine's zeros and peaks, x in radians (any range).
float FastSin(float x);
float FastCos(float x);
