/*
 * Runs the particle library's drawing device against a recorder in place of a screen. The fixture
 * gives the device one texture and makes the recorder its current drawing context. A test then
 * fills a vertex buffer, asks for a range of its quads and reads back the triangle batches and
 * draw modes the recorder kept. Refused calls are checked by their return value and by the number
 * of batches staying the same.
 */
#include "framework/app/AppGraphics.h"
#include "framework/app/CGraphics_Vela.h"
#include "framework/app/CTexture_Vela.h"
#include "framework/media/VelaImage.h"
#include "platform/particles/CBitmap.h"
#include "platform/particles/CVertexBuffer2Adaptor.h"
#include "platform/particles/IVertexBuffer.h"
#include "platform/particles/SprayVertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using SprayGraphics::SprayVertex;
using Vela::CGraphics_Vela;

// A drawing context that keeps the draw modes and triangle batches it is given.
class BatchRecorder : public Vela::AppGraphics {
public:
    // One call's triangles, with the draw mode in force at that moment. The vertices are copied,
    // so they can be read after the device has returned, whatever becomes of its own array.
    struct Batch {
        Vela::VelaImage* image;
        int drawMode;
        std::vector<Vela::VelaTriVertex> vertices;
    };

    void PrepareDraw() override {}
    void FillRect(int, int, int, int, int, int, int, int) override {}
    void DrawWrappedText(int, int, int, int, const std::wstring&) override {}
    void DrawColoredString(const std::wstring&, int, int) override {}
    int TextWidth(const std::wstring&) override { return 0; }
    int LineHeight() override { return 0; }
    void SetDrawMode(int mode) override
    {
        drawMode = mode;
        modes.push_back(mode);
    }
    void DrawTexturedTriangles(Vela::VelaImage* image, const Vela::VelaTriVertex* vertices, int triangles) override
    {
        // Three vertices for each triangle: 500 triangles copy 1500.
        batches.push_back({ image, drawMode, { vertices, vertices + size_t(triangles) * 3 } });
    }

    int drawMode = 1;
    std::vector<int> modes;
    std::vector<Batch> batches;
};

class ParticleDeviceTest : public ::testing::Test {
protected:
    ParticleDeviceTest() : device(nullptr)
    {
        // These bytes and the bitmap end with the constructor while the texture lives on. The
        // tests use this texture for its identity, not its colour.
        const uint8_t pixels[4] = { 0x11, 0x22, 0x33, 0x44 };
        SprayGraphics::CBitmap bitmap(pixels, 1, 1, 0);
        SprayGraphics::ITexture* made = nullptr;
        EXPECT_EQ(device.CreateTexture(&made, &bitmap, 0), 0);
        texture.reset(made);
        device.SetTexture(0, texture.get());
        device.SetCurrentGraphics(&screen);
    }
    // A buffer of quads whose corners are numbered: corner k of quad q has
    // x = q, y = k, colour 0xAA000000 + q, u = k / 10, v = 1 - k / 10.
    std::unique_ptr<SprayGraphics::IVertexBuffer> Quads(uint32_t count)
    {
        // The device hands the buffer over as a raw pointer, which the unique_ptr takes at once,
        // so the caller owns it.
        SprayGraphics::IVertexBuffer* made = nullptr;
        EXPECT_EQ(device.CreateVertexBuffer(&made, count * 4, sizeof(SprayVertex), 7), 0);
        std::unique_ptr<SprayGraphics::IVertexBuffer> buffer(made);
        for (uint32_t q = 0; q < count; q++) {
            for (uint32_t k = 0; k < 4; k++) {
                // The numbering lets a drawn vertex tell where it came from. The two 9s are filler
                // that no check reads.
                const SprayVertex corner { float(q), float(k), 9, 9, 0xAA000000u + q, k / 10.0f, 1 - k / 10.0f };
                // The memory is addressed in bytes: corner 2 of quad 10 is vertex 42, at 42 times
                // the vertex size.
                std::memcpy(buffer->GetMemory() + (q * 4 + k) * sizeof(SprayVertex), &corner, sizeof corner);
            }
        }
        return buffer;
    }

    // Members are destroyed from the last to the first, so the texture goes while the device and
    // the recorder still exist.
    CGraphics_Vela device;
    BatchRecorder screen;
    std::unique_ptr<SprayGraphics::ITexture> texture;
};

TEST_F(ParticleDeviceTest, BlendFactorsChooseAdditiveOnlyForSourceAlphaOverOne)
{
    struct Case {
        int source, destination, mode;
    };
    // The pair 1, 1 shares only the destination with the additive pair, and 5, 4 has the source's
    // 4 in the wrong place, so a test of one factor alone would fail here.
    for (const Case& c : { Case { 4, 1, 0 }, Case { 4, 5, 1 }, Case { 1, 1, 1 }, Case { 5, 4, 1 } }) {
        EXPECT_EQ(device.SetBlendFactors(c.source, c.destination), 0);
        EXPECT_EQ(device.drawMode, c.mode) << c.source << "," << c.destination;
    }
}

TEST_F(ParticleDeviceTest, QuadsBecomeTwoTrianglesInOneBatchWithTheirLayoutRead)
{
    // Quads 10 to 259 end exactly at the end of the buffer, the largest range allowed from 10.
    // They make 250 x 2 x 3 = 1500 vertices.
    auto buffer = Quads(260);
    device.SetBlendFactors(4, 1);
    ASSERT_EQ(device.RenderQuads(buffer.get(), 10, 250), 0);
    ASSERT_EQ(screen.batches.size(), 1u);
    EXPECT_EQ(screen.batches[0].vertices.size(), 1500u);
    for (const BatchRecorder::Batch& batch : screen.batches) {
        EXPECT_EQ(batch.drawMode, 0);
        EXPECT_EQ(batch.image, static_cast<Vela::CTexture_Vela*>(texture.get())->GetImage());
    }
    EXPECT_EQ(screen.modes.back(), 1) << "normal drawing afterwards";

    // The first quad drawn is quad 10: A B C, A C D, both halves from A
    // (the software device draws an upright quad so listed as one
    // rectangle).
    const std::vector<Vela::VelaTriVertex>& v = screen.batches[0].vertices;
    // Corners A to D are 0 to 3, so the expected y values are 0, 1, 2 and then 0, 2, 3.
    const int corners[6] = { 0, 1, 2, 0, 2, 3 };
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(v[i].x, 10.0f);
        EXPECT_EQ(v[i].y, float(corners[i])) << i;
        EXPECT_EQ(v[i].color, 0xAA00000Au) << "the library's colour is kept";
        EXPECT_FLOAT_EQ(v[i].u, corners[i] / 10.0f);
        EXPECT_FLOAT_EQ(v[i].v, 1 - corners[i] / 10.0f);
    }
    EXPECT_EQ(screen.batches[0].vertices.back().x, 259.0f);
}

TEST_F(ParticleDeviceTest, QuadsOutsideTheBufferAreRefusedUndrawn)
{
    auto buffer = Quads(4);
    EXPECT_EQ(device.RenderQuads(buffer.get(), 0, 4), 0);
    const size_t drawn = screen.batches.size();
    // Quads 2, 3 and 4 are asked for, but the last one in the buffer is 3. The whole call is
    // refused, not cut short.
    EXPECT_EQ(device.RenderQuads(buffer.get(), 2, 3), -1);
    // In 32 bits the start plus 2 comes to 1, which a check of the plain sum would let through.
    EXPECT_EQ(device.RenderQuads(buffer.get(), 0xFFFFFFFFu, 2), -1) << "no wrap-around";
    EXPECT_EQ(device.RenderQuads(nullptr, 0, 1), -1);
    SprayGraphics::IVertexBuffer* narrow = nullptr;
    // Sixteen vertices are enough for quad 0, so only their length of 20 bytes can be the reason
    // for the refusal.
    device.CreateVertexBuffer(&narrow, 16, 20, 0);
    EXPECT_EQ(device.RenderQuads(narrow, 0, 1), -1) << "vertices too short for colour and texture position";
    delete narrow;
    EXPECT_EQ(screen.batches.size(), drawn);

    device.SetCurrentGraphics(nullptr);
    EXPECT_EQ(device.RenderQuads(buffer.get(), 0, 1), 0) << "no context: nothing to draw on, not a fault";
}

TEST_F(ParticleDeviceTest, TexturesCopyTheBitmapAndBitmapsPointAtTheLibrarysPixels)
{
    const uint8_t pixels[8] = { 0xFF, 0x00, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF };
    SprayGraphics::CBitmap* bitmap = nullptr;
    ASSERT_EQ(device.CreateBitmap(&bitmap, pixels, 2, 1, 3), 0);
    std::unique_ptr<SprayGraphics::CBitmap> owned(bitmap);
    // The bitmap keeps the caller's pointer, so the pixels must live as long as the bitmap is
    // read.
    EXPECT_EQ(bitmap->pixels, pixels);
    SprayGraphics::ITexture* made = nullptr;
    ASSERT_EQ(device.CreateTexture(&made, bitmap, 0), 0);
    std::unique_ptr<SprayGraphics::ITexture> copy(made);
    Vela::VelaImage* image = static_cast<Vela::CTexture_Vela*>(made)->GetImage();
    ASSERT_EQ(image->GetWidth(), 2);
    ASSERT_EQ(image->GetHeight(), 1);
    // Image words carry red in the low byte, as the library's bytes come.
    EXPECT_EQ(image->GetBits()[0], 0x800000FFu) << "half-transparent red";
    EXPECT_EQ(image->GetBits()[1], 0xFFFF0000u) << "opaque blue";
    EXPECT_EQ(made->OnDeviceLost(), 0);
    EXPECT_EQ(made->OnDeviceRestored(), 0);
    EXPECT_EQ(device.CreateIndexBuffer(nullptr, 1, 1, 1), -1);
}

TEST_F(ParticleDeviceTest, WrittenBuffersDrawThroughTheAdaptor)
{
    SprayGraphics::IVertexBuffer2* made = nullptr;
    ASSERT_EQ(device.CreateVertexBuffer2(&made, 4, sizeof(SprayVertex), 0), 0);
    std::unique_ptr<SprayGraphics::IVertexBuffer2> buffer(made);
    SprayVertex quad[4] = {};
    for (int k = 0; k < 4; k++)
        quad[k] = SprayVertex { float(k), 5, 0, 1, 0xFF123456u, 0, 0 };
    EXPECT_EQ(buffer->Write(quad, 0, sizeof quad), 0);
    // The quad fills the buffer completely, so any offset above 0 runs over.
    EXPECT_EQ(buffer->Write(quad, 1, sizeof quad), -1) << "past the end";
    ASSERT_EQ(device.RenderQuads2(buffer.get(), 0, 1), 0);
    ASSERT_EQ(screen.batches.size(), 1u);
    // The sixth vertex closes the second triangle A C D, so it is corner 3 with x = 3.
    EXPECT_EQ(screen.batches[0].vertices[5].x, 3.0f);
    EXPECT_EQ(screen.batches[0].vertices[5].color, 0xFF123456u);
    // A missing buffer counts as nothing to draw here, while RenderQuads answers -1 to it.
    EXPECT_EQ(device.RenderQuads2(nullptr, 0, 1), 0);
}

} // namespace
