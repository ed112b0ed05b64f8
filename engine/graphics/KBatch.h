#pragma once

#include "engine/system/KObjectListable.h"

class KGraphic;

// Many small primitives drawn with one picture in one device call: coloured
// triangles and rectangles, textured rectangles, turned and scaled sprites,
// arbitrary quadrilaterals and textured triangles. Each render back end has
// its own class.
class KBatch : public KObjectListable {
public:
    // Vertex kinds of allocateVertexBuffer.
    enum Kind {
        kScreenVertices = 0, // pre-transformed screen pixels, lit ("DYNTL")
        kWorldVertices = 1,  // transformed by the window's matrices, lit ("DYNL")
        kStaticMesh = 2,     // a static 3-D mesh filled vertex by vertex ("STAT3D")
    };

    KBatch() = default;
    ~KBatch() override = default;
    KBatch(const KBatch&) = delete;
    KBatch& operator=(const KBatch&) = delete;

    // Room for `quads` quads of kind 1.
    virtual bool allocateBuffer(int quads) = 0;
    virtual bool allocateVertexBuffer(int count, int kind) = 0;
    virtual void freeBuffer() = 0;
    virtual void beginBatch(KGraphic* picture) = 0;
    virtual void endBatch() = 0;
    virtual void addTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float r, float g, float b,
                             float a) = 0;
    virtual void addRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) = 0;
    // Both are addRegionTransformed without a turn (and, for addRegion, at
    // full size and opacity).
    virtual void addRegion(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY);
    virtual void addRegionTransformed(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                      float scale, float alpha, bool flipX, bool flipY, float pivotX,
                                      float pivotY) = 0;
    virtual void addRegionScaled(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float scale,
                                 float alpha, float pivotX, float pivotY);
    virtual void addArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                                  float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                                  float dx4, float dy4) = 0;
    virtual void addTexturedTriangle(float u1, float v1, float u2, float v2, float u3, float v3, float x1, float y1,
                                     float z1, float w1, float x2, float y2, float z2, float w2, float x3, float y3,
                                     float z3, float w3) = 0;
    virtual void addTexturedTriangleShaded(float u1, float v1, float u2, float v2, float u3, float v3, float x1,
                                           float y1, float z1, float w1, float i1, float x2, float y2, float z2,
                                           float w2, float i2, float x3, float y3, float z3, float w3, float i3) = 0;
    virtual void addTexturedTriangleColored(float u1, float v1, float u2, float v2, float u3, float v3, float x1,
                                            float y1, float z1, float w1, float r1, float g1, float b1, float x2,
                                            float y2, float z2, float w2, float r2, float g2, float b2, float x3,
                                            float y3, float z3, float w3, float r3, float g3, float b3) = 0;
    virtual void beginVertexUpdate() = 0;
    virtual void setVertex(int index, float x, float y, float z, float nx, float ny, float nz, float u, float v) = 0;
    virtual void endVertexUpdate() = 0;
    virtual void drawVertices(int first, int count, KGraphic* picture) = 0;
    // True once after a device reset released the kind-2 buffer.
    virtual bool isContentLost() = 0;

protected:
    struct Corner {
        float x, y, u, v;
    };
    struct RegionCorners {
        Corner topLeft, topRight, bottomRight, bottomLeft;
    };
    // Where a source region of a texture of the given size lands: scaled
    // about its centre moved by the pivot, then turned by `angle` degrees
    // (counter-clockwise on the screen) about the scaled rectangle's centre.
    static RegionCorners regionCorners(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                       float scale, bool flipX, bool flipY, float pivotX, float pivotY,
                                       float textureWidth, float textureHeight);
};
