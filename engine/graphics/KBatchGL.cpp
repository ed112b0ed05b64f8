/*
 * Collects quads and triangles in client arrays and draws them through OpenGL in as few calls as
 * it can, and keeps static meshes that are drawn in ranges. Between beginBatch and endBatch the
 * add methods reduce their shapes to addQuad or addTriangleVertices, which ask makeRoom for space
 * and flush when the arrays are full or the primitive type changes. Meshes take a separate path:
 * setVertex fills a client copy, endVertexUpdate uploads it if a buffer object exists, and
 * drawVertices draws from either. KGLDrawState is shared with the picture code and records whose
 * arrays OpenGL points at, so each path must leave it truthful.
 */
#include "engine/graphics/KBatchGL.h"

#include "engine/graphics/KGLDrawState.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/window/KWindowGL.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStaticFloats = 8; // x, y, z, nx, ny, nz, u, v

// Null without a window or without driver support for buffer objects. Callers then leave out the
// buffer calls, and meshes are drawn from client memory.
const KGLExtensions* bufferCalls()
{
    KWindowGL* window = KGLDrawState::instance().window;
    return window && window->extensions().vertexBufferObjects ? &window->extensions() : nullptr;
}

float flipHeight()
{
    return KGLDrawState::instance().flipHeight;
}

} // namespace

KDeviceObjectList<KBatchGL>& KBatchGL::batches()
{
    // Created on first use, so a batch that is itself a static object can link here whatever the
    // initialisation order, and the list outlives it.
    static KDeviceObjectList<KBatchGL> list;
    return list;
}

void KBatchGL::freeAllBatchBuffers()
{
    // Must run while the draw state still has its window: without one, bufferCalls() is null and
    // the buffer names are dropped without being deleted. The batches stay linked and can be
    // allocated again.
    batches().forEach([](KBatchGL* batch) { batch->freeBuffer(); });
}

KBatchGL::KBatchGL()
{
    batches().link(this);
}

KBatchGL::~KBatchGL()
{
    // Also detaches the draw state from this batch, which would otherwise keep a pointer to a
    // destroyed object.
    freeBuffer();
    batches().unlink(this);
}

bool KBatchGL::allocateBuffer(int quads)
{
    // Six vertices per quad is the size of two triangles, while addQuad uses four. Ten quads give
    // 60 vertices, so 15 quads fit before a flush.
    return allocateVertexBuffer(quads * 6, kWorldVertices);
}

bool KBatchGL::allocateVertexBuffer(int count, int kind)
{
    // Checked before anything is freed, so an unknown kind leaves the present contents intact.
    if (kind != kScreenVertices && kind != kWorldVertices && kind != kStaticMesh)
        return false;
    freeBuffer();
    capacity = std::max(0, count);
    if (kind == kStaticMesh) {
        // This copy is kept even when a buffer object exists: setVertex writes into it, and
        // endVertexUpdate uploads from it.
        staticVertices.assign(size_t(capacity) * kStaticFloats, 0.0f);
        if (const KGLExtensions* gl = bufferCalls()) {
            GLuint name = 0;
            gl->glGenBuffersARB(1, &name);
            bufferId = GLint(name);
        }
    } else {
        // Triangles need x, y, z, w for each vertex. Quads pack x, y into the same array and fill
        // at most half of it.
        positions.assign(size_t(capacity) * 4, 0.0f);
        texCoords.assign(size_t(capacity) * 2, 0.0f);
        colors.assign(size_t(capacity) * 4, 0.0f);
    }
    quadVertexCount = triangleVertexCount = 0;
    begun = false;
    return true;
}

void KBatchGL::freeBuffer()
{
    KGLDrawState& state = KGLDrawState::instance();
    // The client arrays must not be left pointing into freed memory.
    if (state.currentBatch == this)
        state.releaseBatch();
    if (bufferId != -1) {
        if (const KGLExtensions* gl = bufferCalls()) {
            GLuint name = GLuint(bufferId);
            gl->glDeleteBuffersARB(1, &name);
        }
        bufferId = -1;
    }
    positions.clear();
    texCoords.clear();
    colors.clear();
    staticVertices.clear();
    begun = updating = false;
    quadVertexCount = triangleVertexCount = 0;
}

void KBatchGL::beginBatch(KGraphic* newPicture)
{
    // An empty position array means nothing is allocated or the batch holds a static mesh; begun
    // is then left as it was.
    if (!newPicture || positions.empty())
        return;
    picture = newPicture;
    // Rectangle textures are addressed in texels: their scale is 1.
    textureWidth = picture->getTextureScaleU();
    textureHeight = picture->getTextureScaleV();
    // Written as a negation so that NaN is replaced too, not just zero and negatives. The texture
    // coordinates are divided by these values.
    if (!(textureWidth > 0.0f))
        textureWidth = 1.0f;
    if (!(textureHeight > 0.0f))
        textureHeight = 1.0f;
    // Vertices still pending are discarded here, not drawn, so endBatch has to come first, as in
    // makeRoom.
    quadVertexCount = triangleVertexCount = 0;
    begun = true;
}

void KBatchGL::endBatch()
{
    // With nothing pending the batch stays begun and can still take primitives.
    if (!begun || (quadVertexCount == 0 && triangleVertexCount == 0))
        return;
    KGLDrawState& state = KGLDrawState::instance();
    // These two pointers stay valid between flushes because the vectors are resized only through
    // freeBuffer, which releases the batch first.
    if (state.currentBatch != this) {
        state.currentBatch = this;
        glEnableClientState(GL_COLOR_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
    }
    if (picture)
        static_cast<KGraphicGL*>(picture)->selectTileBlended(0, 1.0f);
    // Drawing with a colour array leaves OpenGL's current colour undefined. The flag makes the
    // next useWhite() send white again.
    state.colourNotWhite = true;
    if (quadVertexCount > 0) {
        // Set on each flush, outside the check above, because quads store two floats per vertex
        // and triangles four in the same array.
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glDrawArrays(GL_QUADS, 0, quadVertexCount);
        quadVertexCount = 0;
    }
    if (triangleVertexCount > 0) {
        glVertexPointer(4, GL_FLOAT, 0, positions.data());
        glDrawArrays(GL_TRIANGLES, 0, triangleVertexCount);
        triangleVertexCount = 0;
    }
    begun = false;
}

bool KBatchGL::makeRoom(bool quad, int needed)
{
    // A primitive larger than the whole buffer is dropped: flushing would
    // not make room for it.
    if (needed > capacity)
        return false;
    int pending = quad ? quadVertexCount : triangleVertexCount;
    int other = quad ? triangleVertexCount : quadVertexCount;
    // Quads and triangles both fill the arrays from index 0 with different strides, so the two
    // cannot be pending together. Flushing on a change of type also keeps the drawing order. With
    // capacity 6 and one quad pending, 4 + 4 exceeds 6, so the first quad is drawn before the
    // second is stored.
    if (other > 0 || pending + needed > capacity) {
        KGraphic* same = picture;
        endBatch();
        beginBatch(same);
    }
    return begun;
}

// The picture's tint, or white without one, with only alpha scaled: a tint alpha of 0.5 and a
// factor of 0.5 give 0.25.
void KBatchGL::blitColour(float alphaFactor, float out[4]) const
{
    const float* tint = picture ? picture->tintColor() : nullptr;
    for (int i = 0; i < 4; i++)
        out[i] = tint ? tint[i] : 1.0f;
    out[3] *= alphaFactor;
}

void KBatchGL::addQuad(const Corner corners[4], const float colour[4])
{
    if (!begun || !makeRoom(true, 4))
        return;
    float h = flipHeight();
    // The corners must run around the edge, as GL_QUADS expects; row-by-row order would draw a
    // crossed shape.
    for (int k = 0; k < 4; k++) {
        size_t vertex = size_t(quadVertexCount + k);
        positions[vertex * 2] = corners[k].x;
        // Callers measure y from the top, OpenGL from the bottom: with a height of 600, y = 100
        // becomes 500. The height is read on adding, so a later change does not move pending
        // vertices.
        positions[vertex * 2 + 1] = h - corners[k].y;
        texCoords[vertex * 2] = corners[k].u;
        texCoords[vertex * 2 + 1] = corners[k].v;
        for (int c = 0; c < 4; c++)
            colors[vertex * 4 + size_t(c)] = colour[c];
    }
    quadVertexCount += 4;
}

void KBatchGL::addTriangleVertices(const float position[3][4], const float uv[3][2], const float colour[3][4])
{
    if (!begun || !makeRoom(false, 3))
        return;
    for (int k = 0; k < 3; k++) {
        size_t vertex = size_t(triangleVertexCount + k);
        for (int c = 0; c < 4; c++) {
            positions[vertex * 4 + size_t(c)] = position[k][c];
            colors[vertex * 4 + size_t(c)] = colour[k][c];
        }
        texCoords[vertex * 2] = uv[k][0];
        texCoords[vertex * 2 + 1] = uv[k][1];
    }
    triangleVertexCount += 3;
}

void KBatchGL::addTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float r, float g, float b,
                           float a)
{
    // Flipped here because addTriangleVertices stores positions as given; addQuad does its own
    // flip.
    float h = flipHeight();
    const float position[3][4] = { { x1, h - y1, 0, 1 }, { x2, h - y2, 0, 1 }, { x3, h - y3, 0, 1 } };
    const float uv[3][2] = {};
    const float colour[3][4] = { { r, g, b, a }, { r, g, b, a }, { r, g, b, a } };
    addTriangleVertices(position, uv, colour);
}

void KBatchGL::addRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a)
{
    const Corner corners[4] = { { x1, y1, 0, 0 }, { x2, y1, 0, 0 }, { x2, y2, 0, 0 }, { x1, y2, 0, 0 } };
    const float colour[4] = { r, g, b, a };
    addQuad(corners, colour);
}

void KBatchGL::addRegionTransformed(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                    float scale, float alpha, bool flipX, bool flipY, float pivotX, float pivotY)
{
    // NaN fails these comparisons as well and is rejected along with zero and negative values.
    if (!begun || !(alpha > 0.0f) || !(scale > 0.0f))
        return;
    const RegionCorners c = regionCorners(sx1, sy1, sx2, sy2, dx, dy, angle, scale, flipX, flipY, pivotX, pivotY,
                                          textureWidth, textureHeight);
    // Bottom right comes before bottom left to keep the corners in edge order.
    const Corner corners[4] = { c.topLeft, c.topRight, c.bottomRight, c.bottomLeft };
    float colour[4];
    blitColour(alpha, colour);
    addQuad(corners, colour);
}

void KBatchGL::addArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                                float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                                float dx4, float dy4)
{
    if (!begun)
        return;
    const float tw = textureWidth, th = textureHeight;
    // Texels become texture coordinates: texel 64 with a scale of 256 gives 0.25, while with a
    // scale of 1 it stays 64.
    const Corner corners[4] = { { dx1, dy1, sx1 / tw, sy1 / th }, { dx2, dy2, sx2 / tw, sy2 / th },
                                { dx3, dy3, sx3 / tw, sy3 / th }, { dx4, dy4, sx4 / tw, sy4 / th } };
    float colour[4];
    blitColour(1.0f, colour);
    addQuad(corners, colour);
}

void KBatchGL::addTexturedTriangleColored(float u1, float v1, float u2, float v2, float u3, float v3, float x1,
                                          float y1, float z1, float w1, float r1, float g1, float b1, float x2,
                                          float y2, float z2, float w2, float r2, float g2, float b2, float x3,
                                          float y3, float z3, float w3, float r3, float g3, float b3)
{
    if (!begun)
        return;
    float h = flipHeight();
    const float xs[3] = { x1, x2, x3 }, ys[3] = { y1, y2, y3 }, zs[3] = { z1, z2, z3 }, ws[3] = { w1, w2, w3 };
    const float tint[3][3] = { { r1, g1, b1 }, { r2, g2, b2 }, { r3, g3, b3 } };
    float blit[4];
    blitColour(1.0f, blit);
    float position[3][4], colour[3][4];
    for (int k = 0; k < 3; k++) {
        float w = std::fabs(ws[k]);
        // Multiplying by w cancels OpenGL's later division by it, so the point stays in place
        // while the texture is interpolated with perspective. For x = 100 and w = 2 the stored
        // pair is 200 and 2, which divides back to 100.
        position[k][0] = xs[k] * w;
        position[k][1] = (h - ys[k]) * w;
        // Depth is reversed before the scaling: z = 0.25 is stored as 0.75 times w.
        position[k][2] = (1.0f - zs[k]) * w;
        position[k][3] = w;
        for (int c = 0; c < 3; c++)
            colour[k][c] = blit[c] * tint[k][c];
        colour[k][3] = blit[3];
    }
    const float uv[3][2] = { { u1 / textureWidth, v1 / textureHeight }, { u2 / textureWidth, v2 / textureHeight },
                             { u3 / textureWidth, v3 / textureHeight } };
    addTriangleVertices(position, uv, colour);
}

void KBatchGL::addTexturedTriangle(float u1, float v1, float u2, float v2, float u3, float v3, float x1, float y1,
                                   float z1, float w1, float x2, float y2, float z2, float w2, float x3, float y3,
                                   float z3, float w3)
{
    addTexturedTriangleColored(u1, v1, u2, v2, u3, v3, x1, y1, z1, w1, 1, 1, 1, x2, y2, z2, w2, 1, 1, 1, x3, y3, z3,
                               w3, 1, 1, 1);
}

void KBatchGL::addTexturedTriangleShaded(float u1, float v1, float u2, float v2, float u3, float v3, float x1,
                                         float y1, float z1, float w1, float i1, float x2, float y2, float z2,
                                         float w2, float i2, float x3, float y3, float z3, float w3, float i3)
{
    // The one intensity serves as red, green and blue, so 0.5 halves the tint's colour and leaves
    // its alpha alone.
    addTexturedTriangleColored(u1, v1, u2, v2, u3, v3, x1, y1, z1, w1, i1, i1, i1, x2, y2, z2, w2, i2, i2, i2, x3, y3,
                               z3, w3, i3, i3, i3);
}

void KBatchGL::beginVertexUpdate()
{
    // Stays false for a batch that is not a static mesh or has no vertices, which turns setVertex
    // and endVertexUpdate into no-ops.
    updating = !staticVertices.empty();
}

void KBatchGL::setVertex(int index, float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    if (!updating || index < 0 || index >= capacity)
        return;
    const float vertex[kStaticFloats] = { x, y, z, nx, ny, nz, u, v };
    std::copy(vertex, vertex + kStaticFloats, staticVertices.begin() + size_t(index) * kStaticFloats);
}

void KBatchGL::endVertexUpdate()
{
    if (updating && bufferId != -1) {
        if (const KGLExtensions* gl = bufferCalls()) {
            gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(bufferId));
            // The whole mesh is sent even if one vertex changed. Until this call, a mesh with a
            // buffer object still draws its earlier contents.
            gl->glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(size_t(capacity) * kStaticFloats * sizeof(GLfloat)),
                                staticVertices.data(), GL_STATIC_DRAW_ARB);
            // While a buffer is bound, OpenGL reads array pointers as offsets into it, so the
            // client arrays would break if it stayed bound.
            gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        }
    }
    updating = false;
}

void KBatchGL::drawVertices(int first, int count, KGraphic* meshPicture)
{
    if (staticVertices.empty())
        return;
    first = std::max(first, 0);
    if (first >= capacity)
        return;
    // A range running past the end is shortened: with 36 vertices, first = 30 and count = 12 draw
    // 6.
    count = std::min(count, capacity - first);
    if (count <= 0)
        return;
    KGLDrawState& state = KGLDrawState::instance();
    if (meshPicture)
        static_cast<KGraphicGL*>(meshPicture)->selectTileBlended(0, 1.0f);
    state.currentBatch = this;
    const KGLExtensions* gl = bufferId != -1 ? bufferCalls() : nullptr;
    const GLsizei stride = kStaticFloats * sizeof(GLfloat);
    // With a buffer object bound the pointers are offsets into it.
    auto field = [&](size_t floats) -> const void* {
        // Counted in floats: the normal at 3 starts at byte 12 and the texture coordinates at 6
        // start at byte 24 of each 32-byte vertex.
        size_t offset = floats * sizeof(GLfloat);
        if (gl)
            return reinterpret_cast<const void*>(offset);
        return reinterpret_cast<const char*>(staticVertices.data()) + offset;
    };
    // Must precede the pointer calls, since each one captures the buffer bound at that moment.
    if (gl)
        gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(bufferId));
    glVertexPointer(3, GL_FLOAT, stride, field(0));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, field(3));
    // A batch flushed earlier may have left this array on, pointing at its own colours; the mesh
    // has none and takes the current colour.
    glDisableClientState(GL_COLOR_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, field(6));
    state.colourNotWhite = true;
    glDrawArrays(GL_TRIANGLES, first, count);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (gl)
        gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    // The pointers above are offsets into a buffer that is no longer bound
    // (or into this mesh): the pictures' own arrays go back at once.
    state.pointAtQuadArrays();
    // No batch owns the pointers now, so the next endBatch sets its arrays again, even if it is
    // the one that drew last.
    state.currentBatch = nullptr;
}
