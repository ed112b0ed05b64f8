#pragma once

class KMatrix;

namespace Vela {

// A 2-D affine matrix, row-major, for column vectors: (x, y) becomes
// (m[0] x + m[1] y + m[2], m[3] x + m[4] y + m[5]); the third row stays
// (0, 0, 1).
struct Matrix3 {
    float m[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };

    static Matrix3 Identity() { return Matrix3(); }
    static Matrix3 Translation(float tx, float ty);
    // Turns by `radians`, counter-clockwise on the screen (y points down).
    static Matrix3 Rotation(float radians);
    static Matrix3 Scaling(float sx, float sy);

    // this x other: other is applied first.
    Matrix3 operator*(const Matrix3& other) const;
    void Apply(float x, float y, float& outX, float& outY) const;
    // The same mapping as the engine's 4 x 4 row-vector matrix.
    KMatrix ToDeviceMatrix() const;
};

} // namespace Vela
