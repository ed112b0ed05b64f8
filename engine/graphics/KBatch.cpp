/*
 * Supplies the geometry shared by the render back ends: the simpler region calls are reduced to
 * addRegionTransformed, and regionCorners works out the screen position and texture coordinates of
 * a sprite's four corners.
 */
#include "engine/graphics/KBatch.h"

#include "engine/window/KMatrix.h"

#include <cmath>
#include <utility>

void KBatch::addRegion(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY)
{
    addRegionTransformed(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, 1.0f, flipX, flipY, 0.0f, 0.0f);
}

void KBatch::addRegionScaled(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float scale,
                             float alpha, float pivotX, float pivotY)
{
    addRegionTransformed(sx1, sy1, sx2, sy2, dx, dy, 0.0f, scale, alpha, false, false, pivotX, pivotY);
}

KBatch::RegionCorners KBatch::regionCorners(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                            float angle, float scale, bool flipX, bool flipY, float pivotX,
                                            float pivotY, float textureWidth, float textureHeight)
{
    const float w = sx2 - sx1, h = sy2 - sy1;
    // The fixed point of the scaling, measured from the unscaled top left corner. With w 100, dx
    // 10 and scale 0.5, pivotX 0 gives 35 to 85, still centred on 60; pivotX 50 gives 60 to 110,
    // so the right edge stays put.
    const float px = w / 2.0f + pivotX, py = h / 2.0f + pivotY;
    const float left = dx + px * (1.0f - scale), right = left + w * scale;
    const float top = dy + py * (1.0f - scale), bottom = top + h * scale;
    float u1 = sx1 / textureWidth, u2 = sx2 / textureWidth, v1 = sy1 / textureHeight, v2 = sy2 / textureHeight;
    // Flipping swaps texture coordinates only; the corners keep their places and the winding is
    // unchanged.
    if (flipX)
        std::swap(u1, u2);
    if (flipY)
        std::swap(v1, v2);
    RegionCorners corners { { left, top, u1, v1 }, { right, top, u2, v1 }, { right, bottom, u2, v2 },
                            { left, bottom, u1, v2 } };
    if (angle != 0.0f) {
        // In a frame whose y points up, so that a positive angle turns
        // counter-clockwise on the screen.
        const float a = angle * kDegreesToRadians;
        const float c = std::cos(a), s = std::sin(a);
        // The turn is about the centre of the scaled rectangle, so the pivot influences scaling
        // but not rotation.
        const float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
        for (Corner* corner : { &corners.topLeft, &corners.topRight, &corners.bottomRight, &corners.bottomLeft }) {
            const float x = corner->x - cx, yUp = cy - corner->y;
            corner->x = cx + x * c - yUp * s;
            corner->y = cy - (x * s + yUp * c);
        }
    }
    return corners;
}
