/*
 * Turns raw vertex bytes into screen primitives for the frame queue. A draw first reads every
 * vertex into a member array as clip-space position plus attributes, lighting it on the way if
 * lights were given. The primitive type then decides how those vertices are grouped. Triangles
 * crossing a depth or w plane are cut into a fan, and vertices are mapped to the viewport just
 * before they are queued. Pretransformed vertices skip matrices, lighting and clipping. Quads are
 * recognised by comparing finished screen vertices, so that step has to come after the mapping.
 */
#include "platform/d3d/SoftVertexProcessor.h"

#include "platform/d3d/SoftRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3d {

namespace {

// Copies the bytes rather than casting the pointer, because a vertex part may lie at an address
// not aligned for a float.
float loadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

uint32_t loadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Channels stay on the 0 to 255 scale as floats: 0x80FF4000 gives a = 128, r = 255, g = 64, b = 0.
// light() divides by 255 where it needs fractions.
void setColour(SoftVertex& v, uint32_t argb)
{
    v.a = float(argb >> 24);
    v.r = float((argb >> 16) & 255);
    v.g = float((argb >> 8) & 255);
    v.b = float(argb & 255);
}

} // namespace

// Vectors are rows multiplied from the left, so the transform in `a` applies before the one in
// `b`. The order of the arguments therefore matters.
D3DMATRIX SoftVertexProcessor::multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Zeroed because the loop below adds into each element.
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The point at fraction `t` from `a` to `b`. Attributes are mixed before the divide by w, where
// they still vary linearly along the edge; mixing them after the divide would bend textures at a
// cut.
SoftVertexProcessor::ClipVertex SoftVertexProcessor::lerpClip(const ClipVertex& a, const ClipVertex& b, float t)
{
    auto lin = [t](float p, float q) { return p + (q - p) * t; };
    ClipVertex o;
    o.x = lin(a.x, b.x);
    o.y = lin(a.y, b.y);
    o.z = lin(a.z, b.z);
    o.w = lin(a.w, b.w);
    // The copy fills the fields not mixed below, such as the screen position, which toScreen()
    // overwrites for a vertex that was cut.
    o.attr = a.attr;
    o.attr.b = lin(a.attr.b, b.attr.b);
    o.attr.g = lin(a.attr.g, b.attr.g);
    o.attr.r = lin(a.attr.r, b.attr.r);
    o.attr.a = lin(a.attr.a, b.attr.a);
    for (int i = 0; i < 2; ++i) {
        o.attr.u[i] = lin(a.attr.u[i], b.attr.u[i]);
        o.attr.v[i] = lin(a.attr.v[i], b.attr.v[i]);
    }
    return o;
}

// Distance to the clip planes kept in homogeneous space: w > 0, z >= 0
// (near) and z <= w (far). x and y are cut by the screen guard band and the
// viewport scissor afterwards.
float SoftVertexProcessor::planeDistance(const ClipVertex& v, int plane)
{
    switch (plane) {
    // The small margin keeps w away from zero for accepted vertices, since toScreen() divides by
    // it.
    case 0: return v.w - 1e-6f;
    case 1: return v.z;
    default: return v.w - v.z;
    }
}

// Lists take fresh vertices for each primitive, while strips and fans reuse earlier ones: two
// triangles need 6 vertices as a list but 4 as a strip.
uint32_t SoftVertexProcessor::vertexCount(uint32_t type, uint32_t primitives)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

// Walks the parts in their fixed order in memory, moving `offset` past each one present.
// Pretransformed position, diffuse and one coordinate pair give diffuse at 16, texture at 20 and a
// size of 28. Offsets are filled in for absent parts too, so the flags must be checked before an
// offset is used.
SoftVertexProcessor::Layout SoftVertexProcessor::layoutOf(uint32_t fvf)
{
    Layout l;
    l.rhw = (fvf & D3DFVF_XYZRHW) != 0;
    // Four floats with 1/w, three without.
    uint32_t offset = l.rhw ? 16 : 12;
    l.normal = (fvf & D3DFVF_NORMAL) != 0;
    l.normalOffset = offset;
    if (l.normal)
        offset += 12;
    l.diffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    l.diffuseOffset = offset;
    if (l.diffuse)
        offset += 4;
    if (fvf & 0x80) // specular colour, read past
        offset += 4;
    l.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    l.texOffset = offset;
    offset += 8 * l.texCount;
    l.size = offset;
    // A specular colour would push the coordinates to 24, so the test for 20 rules it out as well.
    l.screenQuad = l.rhw && !l.normal && l.diffuse && l.diffuseOffset == 16 && l.texCount == 1 && l.texOffset == 20;
    return l;
}

SoftVertex SoftVertexProcessor::attributes(const uint8_t* v, const Layout& layout)
{
    SoftVertex a {};
    // Short path for the packed layout. The 16 bytes are copied in one go, so x, y, z and rhw must
    // stay adjacent and in that order in SoftVertex.
    if (layout.screenQuad) {
        // Both stages read the one coordinate pair.
        std::memcpy(&a.x, v, 4 * sizeof(float));
        setColour(a, loadU32(v + 16));
        a.u[0] = a.u[1] = loadFloat(v + 20);
        a.v[0] = a.v[1] = loadFloat(v + 24);
        return a;
    }
    // A vertex without a colour counts as opaque white.
    setColour(a, layout.diffuse ? loadU32(v + layout.diffuseOffset) : 0xFFFFFFFFu);
    for (uint32_t t = 0; t < 2; ++t) {
        // A stage beyond the last coordinate set reads the last one: with one set both stages read
        // set 0, with two or more they read sets 0 and 1. Without any set the coordinates stay
        // zero.
        uint32_t set = std::min(t, layout.texCount ? layout.texCount - 1 : 0);
        if (layout.texCount) {
            a.u[t] = loadFloat(v + layout.texOffset + 8 * set);
            a.v[t] = loadFloat(v + layout.texOffset + 8 * set + 4);
        }
    }
    if (layout.rhw) {
        a.x = loadFloat(v);
        a.y = loadFloat(v + 4);
        a.z = loadFloat(v + 8);
        a.rhw = loadFloat(v + 12);
    }
    return a;
}

// The count is tested first, so the second triangle's vertices are not touched when `i` is the
// last one. Shared corners must match byte for byte in every field, not merely in position.
bool SoftVertexProcessor::listedRectangle(const SoftVertex* q, uint32_t i, uint32_t primitives)
{
    return i + 1 < primitives && std::memcmp(&q[2], &q[3], sizeof(SoftVertex)) == 0 &&
           std::memcmp(&q[1], &q[4], sizeof(SoftVertex)) == 0 && SoftRasterizer::isRectangle(q[0], q[1], q[2], q[5]);
}

bool SoftVertexProcessor::listedPair(const SoftVertex* q, uint32_t i, uint32_t primitives)
{
    if (i + 1 >= primitives)
        return false;
    // Particles send a quad's halves as a, b, c and a, c, d.
    if (std::memcmp(&q[0], &q[3], sizeof(SoftVertex)) == 0 && std::memcmp(&q[2], &q[4], sizeof(SoftVertex)) == 0)
        return true;
    // Counts the second triangle's vertices that also occur in the first; two of them make a
    // common edge. The order (a, b, c, c, b, d) reaches 2 through c and b.
    int shared = 0;
    for (int k = 3; k < 6; ++k)
        for (int j = 0; j < 3; ++j)
            if (std::memcmp(&q[j], &q[k], sizeof(SoftVertex)) == 0) {
                // Leaving the inner loop here counts a vertex once even if it equals several
                // corners of the first triangle.
                ++shared;
                break;
            }
    return shared >= 2;
}

void SoftVertexProcessor::drawListed(const SoftVertex* room, uint32_t primitives, bool rectangles,
                                     SoftFrameQueue& queue)
{
    // The queue is given the index of a first vertex in the room, not the vertices, so the room
    // must be filled before this runs. Four triangles forming two quads are handed over as pairs
    // at 0 and 6.
    for (uint32_t i = 0; i < primitives; ++i) {
        const SoftVertex* q = room + 3 * size_t(i);
        if (rectangles && listedRectangle(q, i, primitives))
            queue.keptRectangle(3 * i);
        else if (listedPair(q, i, primitives))
            queue.keptPair(3 * i);
        else {
            queue.keptTriangle(3 * i);
            // A lone triangle uses up one step only, so it must miss the extra increment below.
            continue;
        }
        ++i; // the quad's second triangle
    }
}

// The combined matrix is worked out once here and used for every vertex of later draws.
SoftVertexProcessor::SoftVertexProcessor(const Layout& layout, const Transform& transform, const Lighting* lighting)
    : layout_(layout), transform_(transform),
      wvp_(multiply(multiply(transform.world, transform.view), transform.projection)), lighting_(lighting)
{
}

// The vertices in clip space, lit where the draw is.
void SoftVertexProcessor::read(const uint8_t* data, uint32_t count, uint32_t stride)
{
    const D3DMATRIX& wvp = wvp_;
    // Refilling the member array lets later draws reuse its memory. Pretransformed vertices keep
    // the zero clip position set here, which inside() and toScreen() do not look at for them.
    verts_.assign(count, ClipVertex{});
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* v = data + size_t(i) * stride;
        ClipVertex& out = verts_[i];
        SoftVertex& a = out.attr;
        a = attributes(v, layout_);
        if (layout_.rhw)
            continue;
        // The position's w is taken as 1, so the matrix's last row is added unscaled.
        float x = loadFloat(v), y = loadFloat(v + 4), z = loadFloat(v + 8);
        out.x = x * wvp.m[0][0] + y * wvp.m[1][0] + z * wvp.m[2][0] + wvp.m[3][0];
        out.y = x * wvp.m[0][1] + y * wvp.m[1][1] + z * wvp.m[2][1] + wvp.m[3][1];
        out.z = x * wvp.m[0][2] + y * wvp.m[1][2] + z * wvp.m[2][2] + wvp.m[3][2];
        out.w = x * wvp.m[0][3] + y * wvp.m[1][3] + z * wvp.m[2][3] + wvp.m[3][3];
        // Has to follow attributes(), as light() may read the vertex colour from `a` before
        // overwriting it.
        if (lighting_)
            light(v, x, y, z, a);
    }
}

// Per-vertex lighting of the vertex at `v` (position x, y, z): the
// material's emissive and ambient parts, each light's ambient and its
// diffuse part by the angle to the normal, attenuated with distance.
void SoftVertexProcessor::light(const uint8_t* v, float x, float y, float z, SoftVertex& a) const
{
    const D3DMATRIX& w = transform_.world;
    const D3DMATERIAL9& material = lighting_->material;
    float nx0 = loadFloat(v + layout_.normalOffset), ny0 = loadFloat(v + layout_.normalOffset + 4),
          nz0 = loadFloat(v + layout_.normalOffset + 8);
    // Lighting is done in world space. The normal leaves out the translation row, since it is a
    // direction; any length the matrix gives it is divided out below.
    float nx = nx0 * w.m[0][0] + ny0 * w.m[1][0] + nz0 * w.m[2][0];
    float ny = nx0 * w.m[0][1] + ny0 * w.m[1][1] + nz0 * w.m[2][1];
    float nz = nx0 * w.m[0][2] + ny0 * w.m[1][2] + nz0 * w.m[2][2];
    float px = x * w.m[0][0] + y * w.m[1][0] + z * w.m[2][0] + w.m[3][0];
    float py = x * w.m[0][1] + y * w.m[1][1] + z * w.m[2][1] + w.m[3][1];
    float pz = x * w.m[0][2] + y * w.m[1][2] + z * w.m[2][2] + w.m[3][2];
    // The vertex colour, brought to fractions, replaces the material's diffuse colour and alpha
    // where both the format and the state allow it.
    D3DCOLORVALUE md = material.Diffuse;
    if (layout_.diffuse && lighting_->colourVertex)
        md = {a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, a.a / 255.0f};
    uint32_t amb = lighting_->ambient;
    float sum[3] = {material.Emissive.r + material.Ambient.r * float((amb >> 16) & 255) / 255.0f,
                    material.Emissive.g + material.Ambient.g * float((amb >> 8) & 255) / 255.0f,
                    material.Emissive.b + material.Ambient.b * float(amb & 255) / 255.0f};
    for (int l = 0; l < 8; ++l) {
        if (!lighting_->on[l])
            continue;
        const D3DLIGHT9& light = lighting_->lights[l];
        float lx, ly, lz, atten = 1.0f;
        // A directional light has no position and no falloff. Its direction is negated because the
        // dot product needs the vector towards the light.
        if (light.Type == D3DLIGHT_DIRECTIONAL) {
            lx = -light.Direction.x;
            ly = -light.Direction.y;
            lz = -light.Direction.z;
        } else {
            lx = light.Position.x - px;
            ly = light.Position.y - py;
            lz = light.Position.z - pz;
            float d = std::sqrt(lx * lx + ly * ly + lz * lz);
            // Out of range, the light adds nothing at all, its ambient part included.
            if (d > light.Range)
                continue;
            // With factors 1, 0.1 and 0 at distance 10 the divisor is 2, so half the diffuse light
            // arrives. A divisor of zero or less leaves the light at full strength.
            float den = light.Attenuation0 + light.Attenuation1 * d + light.Attenuation2 * d * d;
            atten = den > 0 ? 1.0f / den : 1.0f;
        }
        float len = std::sqrt(lx * lx + ly * ly + lz * lz);
        float nlen = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A zero normal, or a light exactly at the vertex, has no angle; it gives no diffuse light
        // instead of a division by zero.
        float dot = len > 0 && nlen > 0 ? (nx * lx + ny * ly + nz * lz) / (len * nlen) : 0.0f;
        // A light behind the surface would otherwise subtract from the sum.
        dot = std::max(dot, 0.0f) * atten;
        sum[0] += light.Ambient.r * material.Ambient.r + dot * light.Diffuse.r * md.r;
        sum[1] += light.Ambient.g * material.Ambient.g + dot * light.Diffuse.g * md.g;
        sum[2] += light.Ambient.b * material.Ambient.b + dot * light.Diffuse.b * md.b;
    }
    // Several lights can add up to more than 1, so a sum of 1.3 ends as 255.
    auto byte = [](float f) { return std::clamp(f, 0.0f, 1.0f) * 255.0f; };
    a.r = byte(sum[0]);
    a.g = byte(sum[1]);
    a.b = byte(sum[2]);
    // Alpha comes from the diffuse source alone; lights do not change it.
    a.a = byte(md.a);
}

// Needs w above zero, so callers test inside() or clip first. On a viewport 640 wide starting at
// 0, a divided x of 0 lands on 320 and 1 on 640. The y axis is flipped, as clip space points up
// and screen rows run down.
SoftVertex SoftVertexProcessor::toScreen(const ClipVertex& c) const
{
    SoftVertex s = c.attr;
    if (layout_.rhw)
        return s;
    const D3DVIEWPORT9& vp = transform_.viewport;
    float rhw = 1.0f / c.w;
    s.x = float(vp.X) + (c.x * rhw + 1.0f) * float(vp.Width) * 0.5f;
    s.y = float(vp.Y) + (1.0f - c.y * rhw) * float(vp.Height) * 0.5f;
    s.z = vp.MinZ + c.z * rhw * (vp.MaxZ - vp.MinZ);
    s.rhw = rhw;
    return s;
}

// Comparisons with NaN are false, so a vertex with a NaN distance counts as outside.
bool SoftVertexProcessor::inside(const ClipVertex& c) const
{
    return layout_.rhw || (planeDistance(c, 0) >= 0 && planeDistance(c, 1) >= 0 && planeDistance(c, 2) >= 0);
}

// A triangle inside the clip planes as it is, else the polygon left of it
// as a fan.
void SoftVertexProcessor::triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                                   SoftFrameQueue& queue) const
{
    if (inside(a) && inside(b) && inside(c)) {
        queue.triangle(toScreen(a), toScreen(b), toScreen(c));
        return;
    }
    // An infinite or NaN coordinate would make the cut fractions meaningless, so such a triangle
    // is dropped whole.
    for (const ClipVertex* v : {&a, &b, &c})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w))
            return;
    std::vector<ClipVertex> poly = {a, b, c};
    // Each plane cuts the polygon left by the one before. Corners keep their order, so the winding
    // survives.
    for (int plane = 0; plane < 3 && poly.size() >= 3; ++plane) {
        std::vector<ClipVertex> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const ClipVertex& p = poly[i];
            const ClipVertex& n = poly[(i + 1) % poly.size()];
            float dp = planeDistance(p, plane), dn = planeDistance(n, plane);
            if (dp >= 0)
                out.push_back(p);
            // The edge crosses the plane, so a new corner goes where the distance is zero: 1 and
            // -3 give a fraction of 1/4. The signs differ here, which keeps the divisor from being
            // zero.
            if ((dp >= 0) != (dn >= 0))
                out.push_back(lerpClip(p, n, dp / (dp - dn)));
        }
        poly.swap(out);
    }
    // The polygon is convex, so a fan from its first corner covers it. Writing i + 1 on the left
    // also keeps an empty polygon from wrapping the unsigned size.
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        queue.triangle(toScreen(poly[0]), toScreen(poly[i]), toScreen(poly[i + 1]));
}

// All vertices are read before any primitive is built, so shared ones are transformed and lit
// once.
void SoftVertexProcessor::draw(uint32_t type, uint32_t primitives, const uint8_t* data, uint32_t stride,
                               SoftFrameQueue& queue)
{
    const uint32_t count = vertexCount(type, primitives);
    read(data, count, stride);
    const std::vector<ClipVertex>& verts = verts_;
    switch (type) {
    case D3DPT_POINTLIST:
        for (uint32_t i = 0; i < count; ++i)
            if (inside(verts[i]))
                queue.point(toScreen(verts[i]));
        break;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP:
        // Lines are not cut: one with either end outside the planes is left out.
        for (uint32_t i = 0; i < primitives; ++i) {
            uint32_t first = type == D3DPT_LINELIST ? 2 * i : i;
            if (inside(verts[first]) && inside(verts[first + 1]))
                queue.line(toScreen(verts[first]), toScreen(verts[first + 1]));
        }
        break;
    case D3DPT_TRIANGLELIST:
        // A list that needs no clipping (the engine's batches of quads)
        // keeps its quads' halves together, with the pixels of the
        // triangles drawn one by one.
        if (std::all_of(verts.begin(), verts.begin() + count, [&](const ClipVertex& c) { return inside(c); })) {
            // Vertices are written straight into the queue's room. Equal input vertices go through
            // the same arithmetic and come out with equal values, which the search for quads
            // relies on.
            SoftVertex* room = queue.vertexRoom(count);
            for (uint32_t i = 0; i < count; ++i)
                room[i] = toScreen(verts[i]);
            drawListed(room, primitives, false, queue);
            break;
        }
        for (uint32_t i = 0; i < primitives; ++i)
            triangle(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2], queue);
        break;
    case D3DPT_TRIANGLESTRIP:
        // A quad that lands upright on the screen is set up once as a
        // rectangle, whether it came pretransformed or through the matrices
        // (the engine's pictures do).
        if (primitives == 2 &&
            std::all_of(verts.begin(), verts.begin() + 4, [&](const ClipVertex& c) { return inside(c); })) {
            // Two triangles of a strip have exactly four vertices, so index 3 exists. Three
            // corners are enough for the queue once the fourth has been checked.
            const SoftVertex quad[4] = {toScreen(verts[0]), toScreen(verts[1]), toScreen(verts[2]), toScreen(verts[3])};
            if (SoftRasterizer::isRectangle(quad[0], quad[1], quad[2], quad[3])) {
                queue.rectangle(quad[0], quad[1], quad[2]);
                break;
            }
        }
        for (uint32_t i = 0; i < primitives; ++i) {
            // Every second triangle of a strip runs the other way round, so its first two vertices
            // are swapped to keep one winding: vertices 0 to 3 give (0, 1, 2) and (2, 1, 3).
            if (i & 1)
                triangle(verts[i + 1], verts[i], verts[i + 2], queue);
            else
                triangle(verts[i], verts[i + 1], verts[i + 2], queue);
        }
        break;
    case D3DPT_TRIANGLEFAN:
        for (uint32_t i = 0; i < primitives; ++i)
            triangle(verts[0], verts[i + 1], verts[i + 2], queue);
        break;
    default:
        break;
    }
}

} // namespace platform::d3d
