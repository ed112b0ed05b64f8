/*
 * Collects translations, turns and scales, and gives their combined matrix on request. While the
 * simple form is enough, they are kept as plain numbers and BuildMatrix folds them together when
 * dirty is set. Once matrixMode is on, each call multiplies straight onto the left of matrix,
 * until Reset.
 */
#include "ui/graphics/Transform.h"

namespace Vela {

namespace {
constexpr float kPi = 3.1415927f;
}

Transform::Transform()
{
    Reset();
}

void Transform::Reset()
{
    matrix = Matrix3::Identity();
    dirty = true;
    matrixMode = false;
    hasRotation = false;
    hasScale = false;
    preTranslateX = preTranslateY = 0;
    postTranslateX = postTranslateY = 0;
    scaleX = scaleY = 1;
    rotation = 0;
}

void Transform::MakeMatrix()
{
    if (matrixMode)
        return;
    // From here matrix itself holds the state; dirty stays false, so it is not rebuilt from the
    // numbers.
    matrixMode = true;
    BuildMatrix();
}

void Transform::BuildMatrix()
{
    if (!dirty)
        return;
    matrix = Matrix3::Translation(preTranslateX, preTranslateY);
    // Scale and turn are never both set: each switches to matrix mode when it meets the other.
    if (hasScale) {
        matrix.m[0] = scaleX;
        matrix.m[4] = scaleY;
    } else if (hasRotation) {
        matrix = Matrix3::Rotation(rotation) * matrix;
    }
    if (postTranslateX != 0 || postTranslateY != 0)
        matrix = Matrix3::Translation(postTranslateX, postTranslateY) * matrix;
    dirty = false;
}

void Transform::Translate(float tx, float ty)
{
    if (matrixMode) {
        matrix = Matrix3::Translation(tx, ty) * matrix;
        return;
    }
    dirty = true;
    // Translate(10, 0) and then a 90 degree turn takes the origin to about (0, -10); the other
    // order leaves it at (10, 0).
    if (hasRotation || hasScale) {
        postTranslateX += tx;
        postTranslateY += ty;
    } else {
        preTranslateX += tx;
        preTranslateY += ty;
    }
}

void Transform::RotateRad(float angle)
{
    if (!matrixMode && hasScale)
        MakeMatrix();
    if (matrixMode) {
        matrix = Matrix3::Rotation(angle) * matrix;
        return;
    }
    rotation += angle;
    hasRotation = true;
    dirty = true;
}

void Transform::RotateDeg(float degrees)
{
    RotateRad(degrees * kPi / 180.0f);
}

void Transform::Scale(float sx, float sy)
{
    // Only a plain scale, or a mirror of it, stays in the simple form: the
    // simple matrix cannot express a scale after a turn or a translation.
    const bool mirror = sx < 0 && scaleX * sx == -1.0f;
    // From a fresh state Scale(-1, 1) stays simple, while Scale(-2, 1) goes to the matrix.
    const bool simple = !matrixMode && !hasRotation && preTranslateX == 0 && preTranslateY == 0 && sy >= 0
                        && (sx >= 0 || mirror);
    if (simple) {
        scaleX *= sx;
        scaleY *= sy;
        hasScale = true;
        dirty = true;
        return;
    }
    MakeMatrix();
    matrix = Matrix3::Scaling(sx, sy) * matrix;
}

const Matrix3& Transform::GetMatrix()
{
    BuildMatrix();
    return matrix;
}

} // namespace Vela
