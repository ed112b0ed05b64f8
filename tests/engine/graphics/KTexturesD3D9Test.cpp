/*
 * Runs pictures through real device calls on a software device: pixels are uploaded into textures,
 * then drawn or read back, and compared with the source word by word. Further tests cover the
 * reuse of textures, render targets, the log text of failed creations and the freeing of file
 * pictures to make room for a render target. Texture objects keep using the fixture's context and
 * device, so they are locals of each test and are gone before TearDown releases the device.
 */
#include "engine/graphics/KGraphic.h"
#include "engine/graphics/KPictureUpload.h"
#include "engine/graphics/KTexelFormat.h"
#include "engine/graphics/KTexturesD3D9.h"
#include "engine/graphics/KVideoMemoryFlush.h"

#include "tests/support/PictureRig.h"
#include "platform/d3d/D3DTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::d3d;

// The member order has to match the vertex format set in SetUp: position with rhw, diffuse colour,
// one pair of texture coordinates. Positions with rhw are already transformed, so x and y are
// screen pixels.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// A software device without a window, an 800 x 600 back buffer, and the
// drawing and read-back a test needs.
class DeviceTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = k3test::createTestDevice(&d3d, kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        // Point sampling returns texels unblended, which the exact comparison of drawn pixels
        // depends on.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        context.device = device;
        // With all format bits on, the format chosen depends on the picture flags alone.
        context.textureFormats = ~0u;
        context.renderTargetFormats = KTexelFormat::bit(KTexelFormat::kA8R8G8B8) | KTexelFormat::bit(KTexelFormat::kX8R8G8B8);
        context.nonSquareTextures = true;
    }
    void TearDown() override
    {
        // googletest calls TearDown even after a fatal failure in SetUp, so either pointer may
        // still be null here.
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        platform::testing::resetD3D();
    }

    // Draws texels (tx, ty)-(tx + w, ty + h) of `texture` at (x, y), 1:1,
    // shifted by half a pixel so that texels land on pixel centres.
    void drawTexels(IDirect3DTexture9* texture, float tx, float ty, float w, float h, float x, float y, bool flipX,
                    bool flipY)
    {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(0, &desc);
        // Coordinates are fractions of the texture's size, not the picture's: texel 256 in a
        // texture 1024 wide is u = 0.25.
        float u1 = tx / float(desc.Width), u2 = (tx + w) / float(desc.Width);
        float v1 = ty / float(desc.Height), v2 = (ty + h) / float(desc.Height);
        // Swapping the coordinates mirrors the piece inside its own rectangle. Moving it to its
        // mirrored place on the screen is left to the caller's x and y.
        if (flipX)
            std::swap(u1, u2);
        if (flipY)
            std::swap(v1, v2);
        const float x1 = x - 0.5f, y1 = y - 0.5f, x2 = x + w - 0.5f, y2 = y + h - 0.5f;
        const ScreenVertex quad[4] = { { x1, y1, 0, 1, 0xFFFFFFFF, u1, v1 }, { x2, y1, 0, 1, 0xFFFFFFFF, u2, v1 },
                                       { x1, y2, 0, 1, 0xFFFFFFFF, u1, v2 }, { x2, y2, 0, 1, 0xFFFFFFFF, u2, v2 } };
        device->SetTexture(0, texture);
        // The vertices are consumed during the call, so a local array is enough. A failed assert
        // leaves only this helper, and the calling test goes on.
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    }

    // The back buffer as KImage words.
    std::vector<uint32_t> screen()
    {
        IDirect3DSurface9* back = nullptr;
        // GetBackBuffer adds a reference, which must be given back or the surface would outlive
        // its use here.
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        std::vector<uint32_t> pixels = k3test::readSurface(device, back);
        back->Release();
        return pixels;
    }

    static constexpr uint32_t kWidth = 800, kHeight = 600;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    KDeviceD3D9 context;
};

TEST_F(DeviceTextures, TiledPicturesDrawnPieceByPieceEqualThePicture)
{
    struct Case {
        int width, height;
        float sx1, sy1;
        bool flipX, flipY;
    };
    // The views start where they cross tile seams: 620 to 1420 in the 2000 wide picture passes the
    // seam near column 1023, and the last case passes seams in both directions. Between them the
    // cases also mirror each axis once.
    for (const Case& c : { Case { 800, 600, 0, 0, false, false }, Case { 2000, 500, 620, 0, true, false },
                           Case { 1500, 1100, 700, 500, false, true } }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint32_t> picture = k3test::numberedPicture(c.width, c.height);
        KTexturesD3D9 textures(&context);
        textures.setPictureFlags(true, false, false);
        KUploadRequest request;
        request.pixels = picture.data();
        request.width = c.width;
        request.height = c.height;
        request.allowTiling = true;
        KUploadLayout layout;
        ASSERT_TRUE(KPictureUpload::upload(request, textures, &layout));
        ASSERT_GT(layout.tileCount, 1);
        EXPECT_EQ(textures.format(0), KTexelFormat::kR8G8B8);

        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // The view is cut to the picture. For 2000 x 500 from x = 620 it ends at 1420 and 500, so
        // only 500 of the 600 screen rows are compared.
        const float sx2 = std::min(c.sx1 + kWidth, float(c.width)), sy2 = std::min(c.sy1 + kHeight, float(c.height));
        const KTiledFrame frame = KGraphic::tiledFrame(c.sx1, c.sy1, sx2, sy2, 0, 0, 0, 0);
        // The walk splits the view along the tile records and hands over one piece at a time. A
        // piece's local position is relative to the frame origin, which is why the two are added
        // before drawing.
        KGraphic::walkTiledBlit(
            layout.tiles, layout.tileCount, c.sx1, c.sy1, sx2, sy2, 0, 0, 1.0f, c.flipX, c.flipY, 0, 0,
            [&](const KTiledPiece& p) {
                drawTexels(textures.texture(p.texture), p.textureX, p.textureY, p.width, p.height,
                           frame.originX + p.localX, frame.originY + p.localY, c.flipX, c.flipY);
            });
        const std::vector<uint32_t> drawn = screen();
        int wrong = 0;
        for (int y = 0; y < int(sy2 - c.sy1); y++)
            for (int x = 0; x < int(sx2 - c.sx1); x++) {
                // Mirroring applies to the view and not to the whole picture: with x from 620 to
                // 1420 flipped, screen column 0 shows picture column 620 + 799 = 1419.
                const int px = int(c.sx1) + (c.flipX ? int(sx2 - c.sx1) - 1 - x : x);
                const int py = int(c.sy1) + (c.flipY ? int(sy2 - c.sy1) - 1 - y : y);
                // The counter goes up for each mismatch, but only the first five are reported, so
                // a wholly wrong screen does not flood the output.
                if (drawn[size_t(y) * kWidth + x] != picture[size_t(py) * c.width + px] && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " drawn " << drawn[size_t(y) * kWidth + x]
                                  << " picture " << picture[size_t(py) * c.width + px];
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(DeviceTextures, FormatsRoundTripThroughDeviceTextures)
{
    // Three pixels per row, so the fully transparent fourth word lies directly below the white
    // first one. The last two words have channel values that lose bits in the 16-bit formats: red
    // 0x56 comes back as 0x50 from five bits and as 0x55 from four.
    const std::vector<uint32_t> picture = { 0xFFFFFFFFu, 0x80C08040u, 0xFF0000FFu, 0x00000000u, 0xFF123456u, 0x7F654321u };
    struct Case {
        bool trueColor, hasAlpha, oneBit;
        uint32_t supported;
        int format;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        // The transparent pixel takes the colour of the white one above it.
        { true, true, false, ~0u, KTexelFormat::kA8R8G8B8,
          { 0xFFFFFFFFu, 0x80C08040u, 0xFF0000FFu, 0x00FFFFFFu, 0xFF123456u, 0x7F654321u } },
        { true, false, false, ~0u, KTexelFormat::kR8G8B8,
          { 0xFFFFFFFFu, 0xFFC08040u, 0xFF0000FFu, 0xFF000000u, 0xFF123456u, 0xFF654321u } },
        { false, false, false, ~0u, KTexelFormat::kR5G6B5,
          { 0xFFF8FCF8u, 0xFFC08040u, 0xFF0000F8u, 0xFF000000u, 0xFF103450u, 0xFF604020u } },
        { false, true, false, ~0u, KTexelFormat::kA4R4G4B4,
          { 0xFFFFFFFFu, 0x88CC8844u, 0xFF0000FFu, 0x00FFFFFFu, 0xFF113355u, 0x77664422u } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KTexelFormat::name(c.format));
        context.textureFormats = c.supported;
        KTexturesD3D9 textures(&context);
        // The flags steer the choice of format, while the request's own alpha setting goes to the
        // upload, so both have to be given the same value.
        textures.setPictureFlags(c.trueColor, c.hasAlpha, c.oneBit);
        KUploadRequest request;
        request.pixels = picture.data();
        request.width = 3;
        request.height = 2;
        request.hasAlpha = c.hasAlpha;
        KUploadLayout layout;
        ASSERT_TRUE(KPictureUpload::upload(request, textures, &layout));
        EXPECT_EQ(textures.format(0), c.format);
        bool ok = false;
        EXPECT_EQ(KPictureUpload::readBack(3, 2, layout, textures, &ok), c.expected);
        EXPECT_TRUE(ok);
    }
}

TEST_F(DeviceTextures, TexturesAreKeptWhileSizeAndFormatHold)
{
    KTexturesD3D9 textures(&context);
    textures.setPictureFlags(true, true, false);
    ASSERT_TRUE(textures.createPictureTexture(0, 64, 32, false, 1, 0));
    IDirect3DTexture9* first = textures.texture(0);
    ASSERT_TRUE(textures.createPictureTexture(0, 64, 32, false, 1, 0));
    EXPECT_EQ(textures.texture(0), first);
    // Dropping true colour changes the chosen format to A4R4G4B4, so a texture of the same size
    // can no longer be kept.
    textures.setPictureFlags(false, true, false);
    ASSERT_TRUE(textures.createPictureTexture(0, 64, 32, false, 1, 0));
    EXPECT_EQ(textures.format(0), KTexelFormat::kA4R4G4B4);

    // New textures start cleared.
    KLockedRect rect;
    ASSERT_TRUE(textures.lockLevel(0, 0, true, &rect));
    // Filled with 1 so that the zeros expected below can only come from the texture.
    std::vector<uint32_t> texels(64 * 32, 1);
    KPictureUpload::readRegion(rect, 0, 0, 64, 32, texels.data(), 0, 0, 64);
    textures.unlockLevel(0, 0);
    EXPECT_EQ(texels, std::vector<uint32_t>(64 * 32, 0u));
}

TEST_F(DeviceTextures, RenderTargetsAreReadThroughASystemMemoryCopy)
{
    KTexturesD3D9 textures(&context);
    textures.setPictureFlags(true, true, false);
    // The fourth argument asks for a render target. Such a texture cannot be locked directly, so
    // reading it takes a copy in system memory.
    ASSERT_TRUE(textures.createPictureTexture(0, 64, 64, true, 1, 0));
    IDirect3DSurface9* target = nullptr;
    textures.texture(0)->GetSurfaceLevel(0, &target);
    IDirect3DSurface9* back = nullptr;
    // Both this call and GetSurfaceLevel add a reference. The old target is put back before the
    // two are released, so the device does not go on drawing into the texture.
    device->GetRenderTarget(0, &back);
    device->SetRenderTarget(0, target);
    // The clear colour has red in bits 16 to 23, but KImage words have red lowest, so 0x80336699
    // is expected back as 0x80996633.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80336699u, 1.0f, 0);
    device->SetRenderTarget(0, back);
    back->Release();
    target->Release();

    // No upload ran, so the layout is filled in by hand: one 64 x 64 texture, of which only a 10 x
    // 10 corner is read.
    KUploadLayout layout;
    layout.textureCount = 1;
    layout.textureWidth[0] = layout.textureHeight[0] = 64;
    bool ok = false;
    const std::vector<uint32_t> read = KPictureUpload::readBack(10, 10, layout, textures, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read, std::vector<uint32_t>(100, 0x80996633u));
}

TEST_F(DeviceTextures, CreationFailuresAreLogged)
{
    KTexturesD3D9 textures(&context);
    textures.setPictureFlags(true, true, false);
    // The limit is in bytes, so with 1 even a 64 x 64 texture cannot be made.
    platform::testing::failD3DTextureMemoryAfter(1);
    k3test::LogCapture log;
    EXPECT_FALSE(textures.createPictureTexture(0, 64, 64, false, 1, 0));
    // A plain texture gives up at once with a single error, while a render target logs a flush and
    // a second attempt before its error. Here no flush callback was set, and both messages are
    // still expected.
    EXPECT_FALSE(textures.createPictureTexture(1, 64, 64, true, 1, 0));
    EXPECT_EQ(textures.texture(0), nullptr);
    const std::string text = log.text();
    EXPECT_NE(text.find("D3D9: CreateTexture returned 0x8876017C, size 64x64, pixel format 21, ERROR"),
              std::string::npos);
    EXPECT_NE(text.find("D3D9: out of VRAM for render target, size 64x64, pixel format 21, flushing"),
              std::string::npos);
    EXPECT_NE(text.find("D3D9: CreateSurface (render target) returned 0x8876017C after flushing managed textures, "
                        "size 64x64, pixel format 21, ERROR"),
              std::string::npos);
}

// A picture loaded from a "file" (kept pixels) or made as a render target,
// in the list the flush walks.
struct FilePicture;
// A function-local static is built on first use, so the constructor, the destructor and the flush
// callback reach the same list. The forward declaration above lets the struct's own members call
// this.
KDeviceObjectList<FilePicture>& filePictures()
{
    static KDeviceObjectList<FilePicture> list;
    return list;
}

struct FilePicture : KObjectListable {
    FilePicture(const KDeviceD3D9* context, bool fromFile, bool target)
        : textures(context), fromFile(fromFile), target(target), pixels(256 * 256, 0xFF336699u)
    {
        filePictures().link(this);
        textures.setPictureFlags(true, true, false);
        // The callback captures nothing and finds the pictures through the shared list. It is
        // given the creation to retry and reports through flushed how many pictures were freed.
        textures.setMemoryFlush([](const std::function<int32_t()>& create, int* flushed) {
            return flushPicturesForRenderTarget(filePictures(), create, flushed);
        });
    }
    // The body runs before the members are destroyed, so the picture has left the list by the time
    // its textures go and a flush cannot meet a half-destroyed one.
    ~FilePicture() override { filePictures().unlink(this); }

    bool load()
    {
        KUploadRequest request;
        request.pixels = pixels.data();
        request.width = request.height = 256;
        request.hasAlpha = true;
        KUploadLayout layout;
        return KPictureUpload::upload(request, textures, &layout);
    }
    bool isRenderTargetPicture() const { return target; }
    bool hasKeptFileName() const { return fromFile; }
    // The tests never call this or reloadPicture themselves, so the counters move only through the
    // flush.
    void freePicture()
    {
        frees++;
        textures.releaseTexturesFrom(0);
    }
    void reloadPicture()
    {
        // Counts the request, whether or not the upload then succeeds.
        reloads++;
        load();
    }

    KTexturesD3D9 textures;
    bool fromFile, target;
    std::vector<uint32_t> pixels;
    int frees = 0, reloads = 0;
};

TEST_F(DeviceTextures, RenderTargetsMakeRoomByFlushingFilePictures)
{
    // Room for three 256 x 256 pictures and a little more.
    platform::testing::failD3DTextureMemoryAfter(3 * 256 * 256 * 4 + 1000);
    // Each picture takes 256 * 256 * 4 = 262144 bytes, so the three fill the limit up to the spare
    // 1000 and the target created later cannot fit without a flush.
    FilePicture made(&context, false, false); // from an array: cannot be reloaded, never freed
    FilePicture first(&context, true, false);
    FilePicture second(&context, true, false);
    ASSERT_TRUE(made.load());
    ASSERT_TRUE(first.load());
    ASSERT_TRUE(second.load());
    FilePicture target(&context, false, true);
    {
        // The inner scope ends this capture before the next one starts.
        k3test::LogCapture log;
        ASSERT_TRUE(target.textures.createPictureTexture(0, 256, 256, true, 1, 0));
        EXPECT_NE(target.textures.texture(0), nullptr);
        EXPECT_EQ(made.frees, 0);
        // One freed picture gives exactly the room the target needs, so the flush stops there and
        // the second file picture is left alone.
        EXPECT_EQ(first.frees, 1);
        EXPECT_EQ(second.frees, 0);
        EXPECT_EQ(first.reloads, 1);
        EXPECT_EQ(second.reloads, 0);
        const std::string text = log.text();
        EXPECT_NE(text.find("D3D9: out of VRAM for render target, size 256x256, pixel format 21, flushing"),
                  std::string::npos);
        EXPECT_NE(text.find("D3D9: render target created after flushing 1 texture\n"), std::string::npos);
    }

    // Two targets more than the memory holds, even with every file picture freed.
    FilePicture tooBig(&context, false, true);
    k3test::LogCapture log;
    // 512 * 512 * 4 = 1048576 bytes is more than the whole limit of 787432, so no amount of
    // flushing can help and the creation has to fail.
    EXPECT_FALSE(tooBig.textures.createPictureTexture(0, 512, 512, true, 1, 0));
    EXPECT_NE(log.text().find("D3D9: CreateSurface (render target) returned 0x8876017C after flushing managed "
                              "textures, size 512x512, pixel format 21, ERROR"),
              std::string::npos);
}

} // namespace
