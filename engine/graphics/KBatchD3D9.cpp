/*
 * Collects triangles in a system-memory copy and sends them to a Direct3D vertex buffer that is
 * used as a ring. beginBatch sets the picture, the add calls append vertices behind ringStart, and
 * endBatch copies that stretch to the device buffer and draws it. Static meshes take another path:
 * they are written straight into the locked buffer between beginVertexUpdate and endVertexUpdate
 * and drawn by drawVertices. All batches share one device and sit in one list, through which their
 * buffers are released and re-created together.
 */
#include "engine/graphics/KBatchD3D9.h"

#include "engine/graphics/KGraphic.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/system/KLog.h"

#include <cmath>
#include <cstring>

using namespace platform::d3d;

// The structures are copied to the device byte by byte, so their sizes must equal the strides in
// kKinds and their fields must follow the order its vertex formats imply.
static_assert(sizeof(KBatchD3D9::ScreenVertex) == 28, "screen vertices are 28 bytes");
static_assert(sizeof(KBatchD3D9::WorldVertex) == 24, "world vertices are 24 bytes");
static_assert(sizeof(KBatchD3D9::MeshVertex) == 32, "mesh vertices are 32 bytes");

namespace {

struct KindInfo {
    const char* tag;
    uint32_t fvf;
    uint32_t stride;
    uint32_t usage;
};
// Indexed by the Kind value, so the rows must stay in the order of that enumeration. The two
// dynamic kinds are refilled while drawing; the mesh is not, and so lacks D3DUSAGE_DYNAMIC.
const KindInfo kKinds[3] = {
    { "DYNTL", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY },
    { "DYNL", D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 24, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY },
    { "STAT3D", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, D3DUSAGE_WRITEONLY },
};

IDirect3DDevice9*& batchDevice()
{
    static IDirect3DDevice9* device = nullptr;
    return device;
}

const char*& batchLogPrefix()
{
    static const char* prefix = "D3D9";
    return prefix;
}

} // namespace

KBatchD3D9::KBatchD3D9()
{
    batches().link(this);
}

KBatchD3D9::~KBatchD3D9()
{
    freeBuffer();
    batches().unlink(this);
}

KDeviceObjectList<KBatchD3D9>& KBatchD3D9::batches()
{
    static KDeviceObjectList<KBatchD3D9> list;
    return list;
}

// The prefix is kept as a pointer, not copied, so the string must live as long as batches may log.
// Binding creates no buffers; recreateBatchDeviceBuffers does that for batches that already have a
// capacity.
void KBatchD3D9::bindBatchDevice(IDirect3DDevice9* device, const char* logPrefix)
{
    batchDevice() = device;
    batchLogPrefix() = logPrefix;
}

// Direct3D 9 refuses to reset a device while buffers of the default pool exist, so they all go
// first, unlocked where an update was under way. Capacity, kind and the system-memory copies stay,
// which is what lets recreateBatchDeviceBuffers restore each batch.
void KBatchD3D9::releaseBatchDeviceBuffers()
{
    batches().forEach([](KBatchD3D9* batch) {
        batch->contentLost = true;
        if (batch->deviceBuffer) {
            if (batch->lockedVertices)
                batch->deviceBuffer->Unlock();
            batch->lockedVertices = nullptr;
            batch->deviceBuffer->Release();
            batch->deviceBuffer = nullptr;
        }
    });
}

void KBatchD3D9::recreateBatchDeviceBuffers()
{
    batches().forEach([](KBatchD3D9* batch) { batch->createDeviceBuffer(); });
}

// Starting again at 0 makes each batch's next upload discard the old buffer contents. A batch
// still begun is abandoned: its pending vertices are not drawn, and beginBatch must be called
// again.
void KBatchD3D9::rewindBatches()
{
    batches().forEach([](KBatchD3D9* batch) {
        batch->ringStart = 0;
        batch->begun = false;
    });
}

void KBatchD3D9::createDeviceBuffer()
{
    // An existing buffer is left alone, so this can be run over the whole list without leaking or
    // replacing any.
    if (capacity <= 0 || kind < 0 || kind > 2 || deviceBuffer || !batchDevice())
        return;
    const KindInfo& info = kKinds[kind];
    const int32_t result = batchDevice()->CreateVertexBuffer(info.stride * uint32_t(capacity), info.usage, info.fvf,
                                                             D3DPOOL_DEFAULT, &deviceBuffer, nullptr);
    if (FAILED(result)) {
        logMessage("%s: CreateVertexBuffer returned 0x%X for %d %s vertices, error", batchLogPrefix(), unsigned(result), capacity,
                   info.tag);
        deviceBuffer = nullptr;
    }
}

bool KBatchD3D9::allocateBuffer(int quads)
{
    // Without an index buffer a quad takes two full triangles: 10 quads need 60 vertices.
    return allocateVertexBuffer(quads * 6, kWorldVertices);
}

bool KBatchD3D9::allocateVertexBuffer(int count, int newKind)
{
    freeBuffer();
    if (newKind < kScreenVertices || newKind > kStaticMesh || count < 0)
        return false;
    // A static mesh gets no system-memory copy, because setVertex writes directly into the locked
    // device buffer.
    if (newKind == kScreenVertices)
        screenVertices.assign(size_t(count), ScreenVertex {});
    else if (newKind == kWorldVertices)
        worldVertices.assign(size_t(count), WorldVertex {});
    capacity = count;
    kind = newKind;
    ringStart = pendingCount = 0;
    begun = false;
    createDeviceBuffer();
    // A buffer the device could not make leaves the batch inert until a reset re-creates it.
    return true;
}

void KBatchD3D9::freeBuffer()
{
    if (deviceBuffer) {
        if (lockedVertices)
            deviceBuffer->Unlock();
        deviceBuffer->Release();
    }
    deviceBuffer = nullptr;
    lockedVertices = nullptr;
    screenVertices = {};
    worldVertices = {};
}

void KBatchD3D9::beginBatch(KGraphic* newPicture)
{
    // Without a device buffer the batch is not begun, and the add calls that follow then do
    // nothing.
    if (!newPicture || !deviceBuffer)
        return;
    picture = newPicture;
    textureWidth = newPicture->getTextureWidth();
    textureHeight = newPicture->getTextureHeight();
    // Written as a negation so that NaN is caught as well as zero; the sizes are divisors for the
    // texture coordinates.
    if (!(textureWidth > 0.0f))
        textureWidth = 1.0f;
    if (!(textureHeight > 0.0f))
        textureHeight = 1.0f;
    pendingCount = 0;
    begun = true;
}

void KBatchD3D9::endBatch()
{
    if (!begun || pendingCount <= 0)
        return;
    IDirect3DDevice9* device = batchDevice();
    KGraphicD3D9::resetWorld();
    KGraphicD3D9::selectTileBlended(picture, 0);
    if (deviceBuffer && device && KGraphicD3D9::isDeviceReady()) {
        const KindInfo& info = kKinds[kind];
        void* memory = nullptr;
        // No-overwrite promises the driver that vertices of earlier draws stay untouched, so it
        // need not wait for them. At the start of the ring that promise cannot be kept, so discard
        // asks for fresh memory while the device may still be reading the old.
        const uint32_t flags = ringStart > 0 ? D3DLOCK_NOOVERWRITE : D3DLOCK_DISCARD;
        if (SUCCEEDED(deviceBuffer->Lock(0, 0, &memory, flags)) && memory) {
            const void* source = kind == kScreenVertices ? static_cast<const void*>(screenVertices.data() + ringStart)
                                                         : static_cast<const void*>(worldVertices.data() + ringStart);
            // The lock covers the whole buffer, so the offset is added here; the system-memory
            // copy uses the same positions as the device buffer.
            std::memcpy(static_cast<uint8_t*>(memory) + size_t(ringStart) * info.stride, source,
                        size_t(pendingCount) * info.stride);
            deviceBuffer->Unlock();
            if (KGraphicD3D9::isDeviceReady()) {
                device->SetFVF(info.fvf);
                device->SetStreamSource(0, deviceBuffer, 0, info.stride);
                device->DrawPrimitive(D3DPT_TRIANGLELIST, uint32_t(ringStart), uint32_t(pendingCount / 3));
                // Moves on only after a draw. With capacity 60, start 54 and 6 pending vertices it
                // becomes 0, and the next upload discards. If the lock failed, the vertices are
                // lost, since beginBatch clears pendingCount.
                ringStart = (ringStart + pendingCount) % capacity;
                pendingCount = 0;
            }
        }
    }
    begun = false;
}

bool KBatchD3D9::makeRoom(int needed)
{
    // More vertices than the whole ring holds could not fit even after a flush, so they are
    // refused before anything is drawn.
    if (!begun || kind == kStaticMesh || needed > capacity)
        return false;
    // With capacity 60, start 48 and 6 pending, 6 more fill the ring exactly; a further 6 would
    // make 66, so the pending ones are drawn first, which keeps the drawing order, and the ring
    // starts over. If the batch cannot be begun again the result is false, and the caller must add
    // nothing.
    if (ringStart + pendingCount + needed > capacity) {
        KGraphic* current = picture;
        endBatch();
        ringStart = 0;
        beginBatch(current);
    }
    return begun;
}

// Reads the picture set by beginBatch, so callers check begun or makeRoom first. The tint is taken
// when a vertex is added; a later change does not affect vertices already stored.
uint32_t KBatchD3D9::blitColour(float alphaFactor, float r, float g, float b) const
{
    const float* tint = picture->tintColor();
    return KGraphic::packColor(tint[0] * r, tint[1] * g, tint[2] * b, tint[3] * alphaFactor);
}

// Does no bounds check: makeRoom must have granted the space beforehand.
void KBatchD3D9::put(const Corner& c, uint32_t colour)
{
    const int index = ringStart + pendingCount;
    // Direct3D 9 has pixel centres at whole coordinates but texel centres at halves; the
    // half-pixel shift lines them up so that unscaled pictures stay sharp.
    float x = c.x - 0.5f;
    float y = c.y - 0.5f;
    if (kind == kScreenVertices) {
        bool active = false;
        float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
        KGraphicD3D9::aspectMapping(&active, &scale, &offsetX, &offsetY);
        // Pre-transformed vertices bypass the matrices, so the window's scaling has to be applied
        // here. With scale 2 and offset 10, x = 100 becomes 99.5 * 2 + 10 = 209.
        if (active) {
            x = scale * x + offsetX;
            y = scale * y + offsetY;
        }
        screenVertices[size_t(index)] = ScreenVertex { x, y, 0.0f, 1.0f, colour, c.u, c.v };
    } else {
        // World space has y pointing up while callers count it downwards, hence the sign change.
        worldVertices[size_t(index)] = WorldVertex { x, -y, 0.0f, colour, c.u, c.v };
    }
    pendingCount++;
}

void KBatchD3D9::putQuad(const Corner& topLeft, const Corner& topRight, const Corner& bottomLeft,
                         const Corner& bottomRight, uint32_t colour)
{
    // Room for all six is requested at once, so a flush cannot split the quad. The two triangles
    // share the diagonal from top right to bottom left.
    if (!makeRoom(6))
        return;
    put(topLeft, colour);
    put(topRight, colour);
    put(bottomLeft, colour);
    put(topRight, colour);
    put(bottomRight, colour);
    put(bottomLeft, colour);
}

void KBatchD3D9::addTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float r, float g, float b,
                             float a)
{
    if (!(a > 0.0f) || !makeRoom(3))
        return;
    // Coloured shapes use the given colour alone; unlike the textured calls they ignore the
    // picture's tint.
    const uint32_t colour = KGraphic::packColor(r, g, b, a);
    put({ x1, y1, 0, 0 }, colour);
    put({ x2, y2, 0, 0 }, colour);
    put({ x3, y3, 0, 0 }, colour);
}

void KBatchD3D9::addRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a)
{
    if (!(a > 0.0f) || !begun)
        return;
    putQuad({ x1, y1, 0, 0 }, { x2, y1, 0, 0 }, { x1, y2, 0, 0 }, { x2, y2, 0, 0 }, KGraphic::packColor(r, g, b, a));
}

void KBatchD3D9::addRegionTransformed(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                      float scale, float alpha, bool flipX, bool flipY, float pivotX, float pivotY)
{
    // begun is tested before blitColour needs the picture. Invisible or collapsed regions use up
    // no room in the ring.
    if (!begun || !(alpha > 0.0f) || !(scale > 0.0f))
        return;
    const RegionCorners c = regionCorners(sx1, sy1, sx2, sy2, dx, dy, angle, scale, flipX, flipY, pivotX, pivotY,
                                          textureWidth, textureHeight);
    putQuad(c.topLeft, c.topRight, c.bottomLeft, c.bottomRight, blitColour(alpha));
}

void KBatchD3D9::addArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                                  float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                                  float dx4, float dy4)
{
    if (!makeRoom(6))
        return;
    const uint32_t colour = blitColour(1.0f);
    const Corner c1 { dx1, dy1, sx1 / textureWidth, sy1 / textureHeight };
    const Corner c2 { dx2, dy2, sx2 / textureWidth, sy2 / textureHeight };
    const Corner c3 { dx3, dy3, sx3 / textureWidth, sy3 / textureHeight };
    const Corner c4 { dx4, dy4, sx4 / textureWidth, sy4 / textureHeight };
    // The corners are given in order around the outline, so the quad is split along the line from
    // corner 2 to corner 4: triangles 1-2-4 and 2-3-4.
    put(c1, colour);
    put(c2, colour);
    put(c4, colour);
    put(c2, colour);
    put(c3, colour);
    put(c4, colour);
}

void KBatchD3D9::putTexturedTriangle(const float* uv, const float* xyzw, const uint32_t* colours)
{
    // Only screen vertices have a field for the reciprocal of w; for the other kinds the triangle
    // is dropped.
    if (kind != kScreenVertices || !makeRoom(3))
        return;
    bool active = false;
    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    KGraphicD3D9::aspectMapping(&active, &scale, &offsetX, &offsetY);
    for (int k = 0; k < 3; k++) {
        float x = xyzw[4 * k] - 0.5f, y = xyzw[4 * k + 1] - 0.5f;
        if (active) {
            x = scale * x + offsetX;
            y = scale * y + offsetY;
        }
        // The fourth value is 1/w, which Direct3D uses for perspective-correct texturing: w = 4
        // stores 0.25, and a negative w stores the same as its positive value. Texture positions
        // arrive in pixels and are divided by the texture size.
        screenVertices[size_t(ringStart + pendingCount)] = ScreenVertex {
            x, y, xyzw[4 * k + 2], std::fabs(1.0f / xyzw[4 * k + 3]), colours[k], uv[2 * k] / textureWidth,
            uv[2 * k + 1] / textureHeight
        };
        pendingCount++;
    }
}

void KBatchD3D9::addTexturedTriangle(float u1, float v1, float u2, float v2, float u3, float v3, float x1, float y1,
                                     float z1, float w1, float x2, float y2, float z2, float w2, float x3, float y3,
                                     float z3, float w3)
{
    if (!begun)
        return;
    const float uv[6] = { u1, v1, u2, v2, u3, v3 };
    const float xyzw[12] = { x1, y1, z1, w1, x2, y2, z2, w2, x3, y3, z3, w3 };
    const uint32_t colour = blitColour(1.0f);
    const uint32_t colours[3] = { colour, colour, colour };
    putTexturedTriangle(uv, xyzw, colours);
}

void KBatchD3D9::addTexturedTriangleShaded(float u1, float v1, float u2, float v2, float u3, float v3, float x1,
                                           float y1, float z1, float w1, float i1, float x2, float y2, float z2,
                                           float w2, float i2, float x3, float y3, float z3, float w3, float i3)
{
    if (!begun)
        return;
    const float uv[6] = { u1, v1, u2, v2, u3, v3 };
    const float xyzw[12] = { x1, y1, z1, w1, x2, y2, z2, w2, x3, y3, z3, w3 };
    // Each intensity scales the red, green and blue of the tint equally and leaves its alpha
    // alone, so the device blends the shading between the corners.
    const uint32_t colours[3] = { blitColour(1.0f, i1, i1, i1), blitColour(1.0f, i2, i2, i2),
                                  blitColour(1.0f, i3, i3, i3) };
    putTexturedTriangle(uv, xyzw, colours);
}

void KBatchD3D9::addTexturedTriangleColored(float u1, float v1, float u2, float v2, float u3, float v3, float x1,
                                            float y1, float z1, float w1, float r1, float g1, float b1, float x2,
                                            float y2, float z2, float w2, float r2, float g2, float b2, float x3,
                                            float y3, float z3, float w3, float r3, float g3, float b3)
{
    if (!begun)
        return;
    const float uv[6] = { u1, v1, u2, v2, u3, v3 };
    const float xyzw[12] = { x1, y1, z1, w1, x2, y2, z2, w2, x3, y3, z3, w3 };
    const uint32_t colours[3] = { blitColour(1.0f, r1, g1, b1), blitColour(1.0f, r2, g2, b2),
                                  blitColour(1.0f, r3, g3, b3) };
    putTexturedTriangle(uv, xyzw, colours);
}

void KBatchD3D9::beginVertexUpdate()
{
    // A second call during an update is ignored, so each lock is matched by a single unlock.
    if (kind != kStaticMesh || !deviceBuffer || lockedVertices)
        return;
    void* memory = nullptr;
    // No flags here: discard and no-overwrite are meant for dynamic buffers, and the mesh buffer
    // is static.
    if (SUCCEEDED(deviceBuffer->Lock(0, 0, &memory, 0)))
        lockedVertices = static_cast<MeshVertex*>(memory);
}

void KBatchD3D9::setVertex(int index, float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    if (index < 0 || index >= capacity || !lockedVertices)
        return;
    // Each triangle's vertices are stored in reverse order. The mapped slot
    // is checked too: with a capacity that is not a multiple of 3 it can
    // pass the end of the buffer.
    const int slot = 3 * (index / 3) + 2 - index % 3;
    // Indices 3, 4 and 5 go to slots 5, 4 and 3, which reverses the triangle's winding. With a
    // capacity of 4, index 3 maps to slot 5 and is dropped.
    if (slot >= capacity)
        return;
    lockedVertices[slot] = MeshVertex { x, y, z, nx, ny, nz, u, v };
}

// Must come before drawVertices, which draws nothing while the buffer is locked.
void KBatchD3D9::endVertexUpdate()
{
    if (lockedVertices && deviceBuffer)
        deviceBuffer->Unlock();
    lockedVertices = nullptr;
}

void KBatchD3D9::drawVertices(int first, int count, KGraphic* drawPicture)
{
    // A negative start is moved to 0 without shortening count.
    if (first < 0)
        first = 0;
    if (first >= capacity)
        return;
    // Written as a difference: first + count overflows for a large count.
    if (count > capacity - first)
        count = capacity - first;
    IDirect3DDevice9* device = batchDevice();
    if (!device || !deviceBuffer || lockedVertices || count <= 0 || !drawPicture || !KGraphicD3D9::isDeviceReady())
        return;
    KGraphicD3D9::selectTileBlended(drawPicture, 0);
    device->SetFVF(kKinds[kStaticMesh].fvf);
    device->SetStreamSource(0, deviceBuffer, 0, kKinds[kStaticMesh].stride);
    // Only whole triangles are drawn, counted from `first`, which should be a multiple of 3 to
    // match the order setVertex stores. With capacity 60, first 3 and count 100, count becomes 57
    // and 19 triangles are drawn.
    device->DrawPrimitive(D3DPT_TRIANGLELIST, uint32_t(first), uint32_t(count / 3));
}

bool KBatchD3D9::isContentLost()
{
    // Reading clears the flag that releaseBatchDeviceBuffers set, so the caller that gets true has
    // to refill the mesh; no copy of its vertices is kept here.
    const bool lost = contentLost;
    contentLost = false;
    return lost;
}
