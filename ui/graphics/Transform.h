#pragma once

#include "ui/graphics/Matrix3.h"

namespace Vela {

// How an image draw is positioned, turned and scaled. While only a
// translation, a rotation or a scale (with a mirror) is asked for, the
// transform keeps that simple form and builds its matrix on demand; any
// other combination switches it to matrix mode, where each operation
// multiplies the matrix directly (the new step applied last).
class Transform {
public:
    Transform();
    virtual ~Transform() = default;
    Transform(const Transform&) = default;
    Transform& operator=(const Transform&) = default;

    // Leaves the simple form for good, keeping what it described.
    virtual void MakeMatrix();
    // Brings the matrix up to date with the simple form (when dirty).
    virtual void BuildMatrix();
    // Back to identity in the simple form.
    virtual void Reset();
    virtual void Translate(float tx, float ty);
    virtual void RotateRad(float angle);
    virtual void RotateDeg(float degrees);
    virtual void Scale(float sx, float sy);

    // The matrix, built first when dirty.
    const Matrix3& GetMatrix();
    bool IsMatrixMode() const { return matrixMode; }

    Matrix3 matrix;
    bool dirty = true;
    bool matrixMode = false;
    bool hasRotation = false;
    bool hasScale = false;
    float preTranslateX = 0;
    float preTranslateY = 0;
    float postTranslateX = 0;
    float postTranslateY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0; // radians
};

} // namespace Vela
