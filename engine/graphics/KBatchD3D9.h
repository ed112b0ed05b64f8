/*
 * Gathers 2D shapes, picture regions and textured triangles as vertices for Direct3D 9, and also
 * takes meshes written vertex by vertex. Batched drawing runs from beginBatch through the add
 * calls to endBatch. A mesh is filled between beginVertexUpdate and endVertexUpdate, then drawn in
 * ranges by drawVertices. The static functions are the window's side: they hand over the device
 * and cover the buffers' release and recreation for the live batches.
 */
#pragma once

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KDeviceObjectList.h"
#include "platform/d3d/Direct3D9.h"

#include <cstdint>
#include <vector>

// The Direct3D 9 batch: a system-memory copy of the vertices and a dynamic
// device buffer used as a ring: flushes within a frame append behind the
// previous run with no-overwrite locks; a flush that starts at vertex 0
// discards.
class KBatchD3D9 : public KBatch {
public:
    KBatchD3D9();
    ~KBatchD3D9() override;

    // Operations the window calls.
    // `logPrefix` names the window's renderer in the log.
    static void bindBatchDevice(platform::d3d::IDirect3DDevice9* device, const char* logPrefix = "D3D9");
    // Direct3D 9 refuses to reset a device while default-pool resources exist, and a dynamic
    // buffer cannot live in the managed pool. The buffers must therefore be released before a
    // reset and recreated after it.
    static void releaseBatchDeviceBuffers();
    static void recreateBatchDeviceBuffers();
    static void rewindBatches();
    static KDeviceObjectList<KBatchD3D9>& batches();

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
    void drawVertices(int first, int count, KGraphic* picture) override;
    bool isContentLost() override;

    int getCapacity() const { return capacity; }
    int getKind() const { return kind; }

    // One screen vertex (kind 0) and one world vertex (kind 1).
    struct ScreenVertex {
        // Direct3D 9 fixes the order within a vertex: position, rhw, normal, colour, texture
        // coordinates. Having rhw marks the position as already transformed, so the device applies
        // no matrices to it. Reordering these fields would break the layout.
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };
    struct WorldVertex {
        // Without rhw the position still goes through the device's transforms. This vertex takes
        // 24 bytes against 28 for the screen vertex.
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // Eight floats, 32 bytes, in the argument order of setVertex. It has a normal but no colour of
    // its own.
    struct MeshVertex {
        float x, y, z, nx, ny, nz, u, v;
    };

private:
    void createDeviceBuffer();
    // Makes room for `needed` vertices; false when the append must be dropped.
    bool makeRoom(int needed);
    // Appends a screen-space corner (before the half-pixel shift).
    void put(const Corner& corner, uint32_t colour);
    // Direct3D 9 has no quad primitive, so a quad has to be built from triangles. The corners come
    // row by row here, not around the edge as KBatchGL::addQuad takes them.
    void putQuad(const Corner& topLeft, const Corner& topRight, const Corner& bottomLeft, const Corner& bottomRight,
                 uint32_t colour);
    void putTexturedTriangle(const float* uv, const float* xyzw, const uint32_t* colours);
    uint32_t blitColour(float alphaFactor, float r = 1.0f, float g = 1.0f, float b = 1.0f) const;

    int capacity = 0;
    int kind = -1;
    // A plain COM pointer: nothing releases it automatically, so its reference must be given back
    // explicitly.
    platform::d3d::IDirect3DVertexBuffer9* deviceBuffer = nullptr;
    // The two kinds need separate vectors because their vertices differ in size and layout.
    std::vector<ScreenVertex> screenVertices;
    std::vector<WorldVertex> worldVertices;
    MeshVertex* lockedVertices = nullptr;
    bool begun = false;
    KGraphic* picture = nullptr;
    // Starting at 1 makes a division by these sizes leave coordinates unchanged.
    float textureWidth = 1.0f;
    float textureHeight = 1.0f;
    int ringStart = 0;
    int pendingCount = 0;
    bool contentLost = false;
};
