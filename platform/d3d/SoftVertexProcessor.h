#pragma once

// The fixed pipeline's vertex stage: vertices of a flexible vertex format
// read, transformed by world x view x projection, lit, clipped to w > 0
// and the depth range and mapped to the viewport, then assembled into the
// points, lines, triangles and rectangles the frame queue rasterizes.
// Pretransformed vertices only have their attributes read.

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftFrameQueue.h"
#include "platform/d3d/SoftPipeline.h"

#include <cstdint>
#include <vector>

namespace platform::d3d {

class SoftVertexProcessor {
public:
    // Where the parts of a vertex lie in a flexible vertex format.
    struct Layout {
        bool rhw = false;
        bool normal = false;
        bool diffuse = false;
        uint32_t texCount = 0;
        uint32_t normalOffset = 0, diffuseOffset = 0, texOffset = 0, size = 0;
        // Position and 1/w, colour and one coordinate pair, packed: what
        // the engine's batches send.
        bool screenQuad = false;
    };
    // The lights and material of lit vertices (8 lights).
    struct Lighting {
        const D3DLIGHT9* lights = nullptr;
        const bool* on = nullptr;
        D3DMATERIAL9 material {};
        uint32_t ambient = 0;
        bool colourVertex = true;
    };
    // The transforms and viewport vertices go through.
    struct Transform {
        D3DMATRIX world {}, view {}, projection {};
        D3DVIEWPORT9 viewport {};
    };

    static Layout layoutOf(uint32_t fvf);
    // A vertex's colour and texture coordinates; with pretransformed
    // vertices its screen position too.
    static SoftVertex attributes(const uint8_t* v, const Layout& layout);
    // The vertices `primitives` of `type` take; 0 for an unknown type.
    static uint32_t vertexCount(uint32_t type, uint32_t primitives);
    // Quads sent as (a, b, c, c, b, d) from triangle `i` of a list on.
    static bool listedRectangle(const SoftVertex* q, uint32_t i, uint32_t primitives);
    // Triangle `i` of a list and the next sharing an edge, as a quad's two
    // halves are sent.
    static bool listedPair(const SoftVertex* q, uint32_t i, uint32_t primitives);
    // Hands the `primitives` triangles of a list written in the queue's
    // vertex room (SoftFrameQueue::vertexRoom()) to the queue, the quads
    // among them as pairs of triangles, or as rectangles if `rectangles`.
    static void drawListed(const SoftVertex* room, uint32_t primitives, bool rectangles, SoftFrameQueue& queue);
    static D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b);

    // `lighting` null leaves the vertices unlit; it must outlive the
    // processor.
    SoftVertexProcessor(const Layout& layout, const Transform& transform, const Lighting* lighting);
    // Processes the vertices of `primitives` of `type` from `data` (all of
    // them present) and hands the primitives to `queue` inside a draw.
    void draw(uint32_t type, uint32_t primitives, const uint8_t* data, uint32_t stride, SoftFrameQueue& queue);

private:
    // A vertex in clip space with its attributes, before the divide by w.
    struct ClipVertex {
        float x, y, z, w;
        SoftVertex attr;
    };

    static ClipVertex lerpClip(const ClipVertex& a, const ClipVertex& b, float t);
    static float planeDistance(const ClipVertex& v, int plane);
    void read(const uint8_t* data, uint32_t count, uint32_t stride);
    void light(const uint8_t* v, float x, float y, float z, SoftVertex& a) const;
    SoftVertex toScreen(const ClipVertex& c) const;
    bool inside(const ClipVertex& c) const;
    void triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, SoftFrameQueue& queue) const;

    Layout layout_;
    Transform transform_;
    D3DMATRIX wvp_ {};
    const Lighting* lighting_;
    std::vector<ClipVertex> verts_;
};

} // namespace platform::d3d
