#pragma once

// A 4 x 4 float matrix, row-major m[row][column], for row vectors: a point p
// becomes p x M, the translation sits in row 3, and A x B applies A first.
class KMatrix {
public:
    float m[4][4] = {};

    // The matrix becomes the translation (x, y, z).
    void setTranslation(float x, float y, float z);
    KMatrix* identity();
    // out = this x other; out must be neither operand.
    KMatrix* multiply(KMatrix* out, const KMatrix* other) const;
};

static_assert(sizeof(KMatrix) == 64, "a matrix is 16 floats");

// Pictures, batches and the view turn by degrees; the matrices by radians.
inline constexpr float kDegreesToRadians = 0.017453292f;

// Helpers of the Direct3D 8 window, with the results of the Direct3D 9
// helper library's functions of the same purpose. Each writes `out`, which
// must not be one of the inputs.
KMatrix* matrixIdentity(KMatrix* out);
KMatrix* matrixOrthographic(KMatrix* out, float width, float height, float zNear, float zFar);
KMatrix* matrixTranslation(KMatrix* out, float x, float y, float z);
KMatrix* matrixScaling(KMatrix* out, float x, float y, float z);
KMatrix* matrixRotationZ(KMatrix* out, float radians);
KMatrix* matrixMultiply(KMatrix* out, const KMatrix* a, const KMatrix* b);
