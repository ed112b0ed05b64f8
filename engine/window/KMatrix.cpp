/*
 * Builds and multiplies 4 x 4 matrices for row vectors; the class methods pass their work to the
 * free functions, which fill the whole output and return it.
 */
#include "engine/window/KMatrix.h"

#include <cmath>

void KMatrix::setTranslation(float x, float y, float z)
{
    matrixTranslation(this, x, y, z);
}

KMatrix* KMatrix::identity()
{
    return matrixIdentity(this);
}

KMatrix* KMatrix::multiply(KMatrix* out, const KMatrix* other) const
{
    return matrixMultiply(out, this, other);
}

KMatrix* matrixIdentity(KMatrix* out)
{
    *out = KMatrix {};
    for (int i = 0; i < 4; i++)
        out->m[i][i] = 1.0f;
    return out;
}

KMatrix* matrixOrthographic(KMatrix* out, float width, float height, float zNear, float zFar)
{
    *out = KMatrix {};
    out->m[0][0] = 2.0f / width;
    out->m[1][1] = 2.0f / height;
    // Depth runs from 0 at zNear to 1 at zFar: with 1 and 101, z = 51 gives 0.51 - 0.01 = 0.5.
    // Equal planes would divide by zero.
    out->m[2][2] = 1.0f / (zFar - zNear);
    out->m[3][2] = zNear / (zNear - zFar);
    out->m[3][3] = 1.0f;
    return out;
}

KMatrix* matrixTranslation(KMatrix* out, float x, float y, float z)
{
    matrixIdentity(out);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

KMatrix* matrixScaling(KMatrix* out, float x, float y, float z)
{
    *out = KMatrix {};
    out->m[0][0] = x;
    out->m[1][1] = y;
    out->m[2][2] = z;
    out->m[3][3] = 1.0f;
    return out;
}

KMatrix* matrixRotationZ(KMatrix* out, float radians)
{
    *out = KMatrix {};
    float c = std::cos(radians), s = std::sin(radians);
    out->m[0][0] = c;
    // With this sign layout a quarter turn takes the row vector (1, 0) to (0, 1).
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
    out->m[2][2] = 1.0f;
    out->m[3][3] = 1.0f;
    return out;
}

KMatrix* matrixMultiply(KMatrix* out, const KMatrix* a, const KMatrix* b)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++)
                sum += a->m[r][k] * b->m[k][c];
            // Later cells still read both operands, so an output shared with one would spoil their
            // sums.
            out->m[r][c] = sum;
        }
    return out;
}
