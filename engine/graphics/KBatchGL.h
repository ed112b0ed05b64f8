#pragma once

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KDeviceObjectList.h"

#include <GL/gl.h>

#include <vector>

// The OpenGL vertex batch: client arrays of positions, texture coordinates
// and colours drawn as GL_QUADS or GL_TRIANGLES in one call per flush, and
// static meshes in a vertex buffer object when the driver has them. Kinds 0
// and 1 behave alike (the window's projection does the rest). The client
// arrays are pointed at a batch only when another batch or the pictures used
// them last.
class KBatchGL : public KBatch {
public:
    KBatchGL();
    ~KBatchGL() override;

    static KDeviceObjectList<KBatchGL>& batches();
    // When the window closes.
    static void freeAllBatchBuffers();

    bool allocateBuffer(int quads) override;
    bool allocateVertexBuffer(int count, int kind) override;
    void freeBuffer() override;
    void beginBatch(KGraphic* picture) override;
    void endBatch() override;
    void addTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float r, float g, float b,
                     float a) override;
    void addRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a) override;
    void addRegionTransformed(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float scale,
                              float alpha, bool flipX, bool flipY, float pivotX, float pivotY) override;
    void addArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4, float sy4,
                          float dx1, float dy1, float dx2, float dy2, float dx3, float dy3, float dx4,
                          float dy4) override;
    void addTexturedTriangle(float u1, float v1, float u2, float v2, float u3, float v3, float x1, float y1, float z1,
                             float w1, float x2, float y2, float z2, float w2, float x3, float y3, float z3,
                             float w3) override;
    void addTexturedTriangleShaded(float u1, float v1, float u2, float v2, float u3, float v3, float x1, float y1,
                                   float z1, float w1, float i1, float x2, float y2, float z2, float w2, float i2,
                                   float x3, float y3, float z3, float w3, float i3) override;
    void addTexturedTriangleColored(float u1, float v1, float u2, float v2, float u3, float v3, float x1, float y1,
                                    float z1, float w1, float r1, float g1, float b1, float x2, float y2, float z2,
                                    float w2, float r2, float g2, float b2, float x3, float y3, float z3, float w3,
                                    float r3, float g3, float b3) override;
    void beginVertexUpdate() override;
    void setVertex(int index, float x, float y, float z, float nx, float ny, float nz, float u, float v) override;
    void endVertexUpdate() override;
    // Draws vertices first .. first + count - 1 of the static mesh, the range
    // clamped to the mesh.
    void drawVertices(int first, int count, KGraphic* picture) override;
    // The OpenGL context is never lost.
    bool isContentLost() override { return false; }

    int pendingQuadVertices() const { return quadVertexCount; }
    int pendingTriangleVertices() const { return triangleVertexCount; }
    bool isBegun() const { return begun; }

private:
    // Room for one primitive of `needed` vertices; false when it can never fit.
    bool makeRoom(bool quad, int needed);
    void addQuad(const Corner corners[4], const float colour[4]);
    void addTriangleVertices(const float position[3][4], const float uv[3][2], const float colour[3][4]);
    void blitColour(float alphaFactor, float out[4]) const;

    int capacity = 0;
    std::vector<GLfloat> positions;
    std::vector<GLfloat> texCoords;
    std::vector<GLfloat> colors;
    std::vector<GLfloat> staticVertices;
    bool begun = false;
    bool updating = false;
    GLint bufferId = -1;
    KGraphic* picture = nullptr;
    float textureWidth = 1.0f;
    float textureHeight = 1.0f;
    int quadVertexCount = 0;
    int triangleVertexCount = 0;
};
