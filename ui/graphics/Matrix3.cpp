/*
 * Builds and combines 2-D affine matrices, and converts them to the engine's row-vector form for
 * drawing. The factories start from the identity and set only the entries they need.
 */
#include "ui/graphics/Matrix3.h"

#include "engine/window/KMatrix.h"

#include <cmath>

namespace Vela {

Matrix3 Matrix3::Translation(float tx, float ty)
{
    Matrix3 t;
    t.m[2] = tx;
    t.m[5] = ty;
    return t;
}

Matrix3 Matrix3::Rotation(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix3 r;
    // With y pointing down, a quarter turn takes (1, 0) to (0, -1), which is upwards on the
    // screen.
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    return r;
}

Matrix3 Matrix3::Scaling(float sx, float sy)
{
    Matrix3 s;
    s.m[0] = sx;
    s.m[4] = sy;
    return s;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
    Matrix3 out;
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            float sum = 0;
            // Translation(10, 0) * Scaling(2, 2) takes (1, 1) to (12, 2); swapped, it gives (22,
            // 2).
            for (int k = 0; k < 3; k++)
                sum += m[row * 3 + k] * other.m[k * 3 + column];
            out.m[row * 3 + column] = sum;
        }
    }
    return out;
}

void Matrix3::Apply(float x, float y, float& outX, float& outY) const
{
    outX = m[0] * x + m[1] * y + m[2];
    outY = m[3] * x + m[4] * y + m[5];
}

KMatrix Matrix3::ToDeviceMatrix() const
{
    // Row vectors: the transpose of the linear part, the translation in row 3.
    KMatrix device;
    // The entries not set below must be those of the identity.
    device.identity();
    device.m[0][0] = m[0];
    device.m[1][0] = m[1];
    device.m[3][0] = m[2];
    device.m[0][1] = m[3];
    device.m[1][1] = m[4];
    device.m[3][1] = m[5];
    return device;
}

} // namespace Vela
