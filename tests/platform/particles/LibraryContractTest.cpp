/*
 * Checks what the particle library promises its callers: how effects are loaded and shared, which
 * device calls a draw makes and in what order, and when textures and buffers are freed. Effects
 * are run against recording devices that offer two views, a log of calls and counts of the objects
 * still alive. The log shows what was asked for, while the counts show what has not been released.
 * Several tests destroy the file, the device or the library in an unusual order to show which of
 * them an effect can outlive.
 */
#include "platform/particles/CSprayException.h"
#include "platform/particles/CVertexBuffer2Adaptor.h"
#include "platform/particles/ISprayEmitter.h"
#include "platform/particles/ISprayParticleLibrary.h"
#include "platform/particles/SprayTesting.h"
#include "tests/platform/particles/EffectDriver.h"
#include "tests/platform/particles/ParticleTestDevices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

using namespace particles_test;
using SprayParticles::CreateParticleLibrary;
using SprayParticles::DestroyParticleLibrary;

namespace {

// Two emitters on different textures and blends; the glow one bursts more
// particles than one batch holds.
const char* const kTwoEmitters = R"(spray 1
texture soft 8 glow
texture dot 4 disc
emitter many
  texture soft
  blend add
  burst 300
  max 300
  life 5 5
end
emitter few
  texture dot
  blend alpha
  burst 3
  max 3
  life 5 5
end
)";

// Destroys its library when the test ends. Tests that also have a local device declare this first,
// so the device is destroyed before the library is.
struct Library {
    Library() : library(CreateParticleLibrary(65802)) {}
    ~Library() { DestroyParticleLibrary(library); }
    SprayParticles::ISprayParticleLibrary* library;
};

TEST(ParticleLibrary, OnlyTheAgreedVersionMakesALibrary)
{
    // Refused versions yield null, which goes to DestroyParticleLibrary as well, so that function
    // has to accept it.
    for (int version : { 65802, 0, 65801, 65803, -1 }) {
        auto* library = CreateParticleLibrary(version);
        EXPECT_EQ(library != nullptr, version == 65802) << version;
        DestroyParticleLibrary(library);
    }
    DestroyParticleLibrary(nullptr);
}

TEST(ParticleLibrary, AfterLoadMakesWhiteSpritesAndOneVertexBufferThroughTheDevice)
{
    Library lib;
    RecordingDevice device;
    lib.library->SetDevice(&device);
    EffectDriver effect(lib.library, kTwoEmitters);

    EXPECT_EQ(device.counts->textures, 2);
    // The count rises when a bitmap is made and falls when it is destroyed, so zero here means
    // each one made during the load has already been freed.
    EXPECT_EQ(device.counts->bitmaps, 0) << "bitmaps are only a step towards textures";
    ASSERT_EQ(device.Calls("buffer").size(), 1u);
    EXPECT_EQ(device.Calls("buffer")[0].a, 28) << "stride";
    auto* soft = static_cast<const TestTexture*>(device.Calls("createTexture")[0].object);
    ASSERT_EQ(soft->width, 8u);
    // Pixels are 4 bytes with alpha last, so pixel (4, 4) of the 8 wide sprite starts at byte (4 *
    // 8 + 4) * 4 = 144.
    const uint8_t* centre = &soft->pixels[(4 * 8 + 4) * 4];
    const uint8_t* corner = &soft->pixels[0];
    EXPECT_EQ((std::vector<int>{ centre[0], centre[1], centre[2] }), (std::vector<int>{ 255, 255, 255 }));
    // The glow's shape is carried by alpha, high in the middle and zero at the corner, while the
    // centre's colour stays white for the quad's colour to tint.
    EXPECT_GT(centre[3], 150);
    EXPECT_EQ(corner[3], 0);
}

TEST(ParticleLibrary, EachEmitterDrawsAllItsParticlesInOneBatchWithBlendAndTextureSetBefore)
{
    Library lib;
    RecordingDevice device;
    lib.library->SetDevice(&device);
    EffectDriver effect(lib.library, kTwoEmitters);
    // Taken before the log is cleared below, because the creation records are the only link from
    // each sprite to its texture object.
    const auto textures = device.Calls("createTexture");
    ASSERT_EQ(device.Calls("buffer").size(), 1u);
    // The 300 and the 3 particle emitter share one buffer, sized for the larger: 1200 vertices.
    EXPECT_EQ(device.Calls("buffer")[0].count, 300u * 4) << "room for the largest emitter's live particles";
    effect.Update(0.016f, 100, 100, true);
    device.calls.clear();
    effect.Render();

    std::vector<std::string> order;
    for (const DeviceCall& call : device.calls)
        order.push_back(call.op);
    EXPECT_EQ(order, (std::vector<std::string>{ "blend", "texture", "quads", "blend", "texture", "quads" }));
    const auto blends = device.Calls("blend");
    const auto sets = device.Calls("texture");
    const auto quads = device.Calls("quads");
    // The pairs follow the order of the emitters in the text: "blend add" gives 4, 1 and "blend
    // alpha" gives 4, 5.
    const int expectedBlend[2][2] = { { 4, 1 }, { 4, 5 } };
    const uint32_t expectedCount[2] = { 300, 3 };
    const void* expectedTexture[2] = { textures[0].object, textures[1].object };
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(blends[i].a, expectedBlend[i][0]);
        EXPECT_EQ(blends[i].b, expectedBlend[i][1]);
        EXPECT_EQ(sets[i].object, expectedTexture[i]);
        // Both batches start at quad 0, so the second emitter reuses the start of the buffer
        // instead of following on from the first.
        EXPECT_EQ(quads[i].first, 0u);
        EXPECT_EQ(quads[i].count, expectedCount[i]);
    }
}

TEST(ParticleLibrary, QuadsAreFourCornersInPerimeterOrderWithOneColourRunningOverTheLife)
{
    Library lib;
    RecordingDevice device;
    lib.library->SetDevice(&device);
    EffectDriver effect(lib.library, R"(spray 1
texture t 4 disc
emitter e
  texture t
  burst 5
  max 5
  life 1 1
  size 10 10
  colour ff804020 00000000
end
)");
    // A zero step makes the burst without ageing it, so the quads still show the starting colour
    // and size.
    effect.Update(0.0f, 100, 50, true);
    effect.Render();
    const auto corners = device.AllCorners();
    ASSERT_EQ(corners.size(), 20u);
    for (size_t q = 0; q < corners.size(); q += 4) {
        float cx = 0, cy = 0;
        for (int k = 0; k < 4; k++) {
            cx += corners[q + k].x / 4;
            cy += corners[q + k].y / 4;
            // The text gives the colour as red, green, blue, alpha and the vertex holds alpha on
            // top, so ff804020 becomes 20FF8040.
            EXPECT_EQ(corners[q + k].colour, 0x20FF8040u) << "0xAARRGGBB, one alpha per quad";
        }
        EXPECT_NEAR(cx, 100.0f, 1e-3);
        EXPECT_NEAR(cy, 50.0f, 1e-3);
        const float uv[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(corners[q + k].u, uv[k][0]);
            EXPECT_EQ(corners[q + k].v, uv[k][1]);
            // The modulo joins corner 3 back to corner 0. Corners in a crossed order would put a
            // diagonal of about 14.1 where a side of 10 is expected.
            const ReadCorner& next = corners[q + (k + 1) % 4];
            EXPECT_NEAR(std::hypot(next.x - corners[q + k].x, next.y - corners[q + k].y), 10.0f, 1e-3) << "a side, not a diagonal";
        }
    }
    // The colour runs to the end one over the life, each channel rounded to
    // the nearest level, halves up (127.5 is 128).
    for (const auto& [seconds, colour] : { std::pair { 0.5f, 0x10804020u }, std::pair { 0.25f, 0x08402010u } }) {
        device.calls.clear();
        // The times add up, so the checks fall at 0.5 and 0.75 of the one second life. At 0.75 a
        // quarter is left: ff is 63.75 and rounds to 40, and 80 becomes 20.
        effect.Update(seconds, 100, 50, false);
        effect.Render();
        const auto later = device.AllCorners();
        ASSERT_EQ(later.size(), 20u);
        for (const ReadCorner& corner : later)
            EXPECT_EQ(corner.colour, colour) << std::hex << corner.colour << " after " << seconds << " s more";
    }
}

TEST(ParticleLibrary, WithoutAUsableDeviceEffectsRunButDrawNothing)
{
    Library lib;
    {
        // No device has been set yet, so this effect loads, steps and renders without one.
        EffectDriver effect(lib.library, kTwoEmitters);
        EXPECT_TRUE(effect.Update(0.1f, 0, 0, true));
        effect.Render();
    }
    RecordingDevice refusing;
    refusing.refuseTextures = true;
    lib.library->SetDevice(&refusing);
    EffectDriver effect(lib.library, kTwoEmitters);
    EXPECT_TRUE(effect.Update(0.1f, 0, 0, true));
    effect.Render();
    effect.Render();
    EXPECT_TRUE(refusing.Calls("quads").empty());
    // Bitmap requests are logged even when textures are refused, so they count the attempts. One
    // request for two sprites and two renders means the first refusal ended the trying.
    EXPECT_EQ(refusing.Calls("bitmap").size(), 1u) << "a refusing device is not asked again on every draw";
    // The bitmap made for the refused texture must be freed too.
    EXPECT_EQ(refusing.counts->textures + refusing.counts->buffers + refusing.counts->bitmaps, 0);
}

TEST(ParticleLibrary, ShutDownFreesDeviceObjectsAndLaterReleasesAreSafe)
{
    auto device = std::make_unique<RecordingDevice>();
    // The counts are shared with the objects that update them, so they can still be read after the
    // device is gone.
    const auto counts = device->counts;
    auto* library = CreateParticleLibrary(65802);
    library->SetDevice(device.get());
    auto early = std::make_unique<EffectDriver>(library, kTwoEmitters);
    auto late = std::make_unique<EffectDriver>(library, kTwoEmitters);
    early->Update(0.1f, 0, 0, true);
    late->Update(0.1f, 0, 0, true);
    early->ReleaseFileFirst(); // its instances keep working without the file
    early->Render();
    EXPECT_EQ(device->Calls("quads").size(), 2u) << "one batch per emitter";
    early.reset();

    // The application's order: the device goes, then the library.
    device.reset();
    // The device no longer exists here, so textures and buffers have to be freed without calling
    // it.
    library->Release();
    EXPECT_EQ(counts->textures, 0);
    EXPECT_EQ(counts->buffers, 0);
    // One effect is still alive at this point, so its particles may not depend on the library
    // object.
    DestroyParticleLibrary(library);

    // Effects owned by objects that die later still step, draw nothing and release.
    EXPECT_TRUE(late->Update(0.1f, 0, 0, true));
    late->Render();
    late.reset();
}

TEST(ParticleLibrary, AnotherDeviceGetsItsOwnObjects)
{
    Library lib;
    RecordingDevice first, second;
    lib.library->SetDevice(&first);
    EffectDriver effect(lib.library, kTwoEmitters);
    effect.Update(0.1f, 0, 0, true);
    lib.library->SetDevice(&second);
    // Checked before any draw: changing the device is enough to free what the old one made.
    EXPECT_EQ(first.counts->textures + first.counts->buffers, 0);
    effect.Render();
    EXPECT_EQ(second.counts->textures, 2);
    EXPECT_EQ(second.Calls("quads").size(), 2u);
    EXPECT_TRUE(first.Calls("quads").empty());
}

// Each copy of an effect reads its file, as each game effect does; the
// copies share one parse and one set of device objects, which go with the
// last copy. Other bytes, such as a file edited on disk, are parsed anew.
TEST(ParticleLibrary, CopiesOfOneFileShareOneParseAndItsDeviceObjects)
{
    Library lib;
    RecordingDevice device;
    lib.library->SetDevice(&device);
    // Created ahead of the first load, so the five reads and the single parse below are all
    // counted.
    platform::testing::SprayLoadCounter counters;
    auto parsed = [&] { return counters.filesParsed; };
    std::vector<std::unique_ptr<EffectDriver>> copies;
    for (int i = 0; i < 5; i++)
        copies.push_back(std::make_unique<EffectDriver>(lib.library, kTwoEmitters));
    EXPECT_EQ(counters.filesRead, 5u);
    EXPECT_EQ(parsed(), 1u);
    EXPECT_EQ(device.counts->textures, 2);
    EXPECT_EQ(device.counts->buffers, 1);

    std::string edited = kTwoEmitters;
    // The newline in the pattern matters: without it "burst 3" would match the start of "burst
    // 300" in the first emitter. The new text has the same 8 characters.
    edited.replace(edited.find("burst 3\n"), 8, "burst 2\n");
    auto other = std::make_unique<EffectDriver>(lib.library, edited);
    EXPECT_EQ(parsed(), 2u);
    // Two sprites for the original text and two more for the edited one, although the texture
    // lines are the same in both.
    EXPECT_EQ(device.counts->textures, 4);

    // The first copy goes; the others still draw their own particles.
    copies.erase(copies.begin());
    for (auto& copy : copies) {
        copy->Update(0.1f, 10, 10, true);
        copy->Render();
    }
    other->Update(0.1f, 10, 10, true);
    other->Render();
    const auto quads = device.Calls("quads");
    // Four copies remain and one edited effect joins them, each drawing two batches. Index 7 is
    // the small emitter of the last copy and index 9 that of the edited file.
    ASSERT_EQ(quads.size(), 10u);
    EXPECT_EQ(quads[9].count, 2u) << "the edited file's own emitter";
    EXPECT_EQ(quads[7].count, 3u);

    copies.clear();
    EXPECT_EQ(device.counts->textures, 2) << "only the edited file's sprites are left";
    // Two textures of the edited file are still alive while this loads two more, so releasing the
    // other effect below brings the count back to 2.
    EffectDriver again(lib.library, kTwoEmitters);
    EXPECT_EQ(parsed(), 3u) << "nothing kept once every copy is gone";
    other.reset();
    EXPECT_EQ(device.counts->textures, 2);
}

TEST(ParticleLibrary, FileHandsOutEmittersByPlaceAndRefusesOthers)
{
    Library lib;
    particles_test::MemoryFileIO reader(kTwoEmitters);
    auto* file = lib.library->LoadFile(&reader);
    ASSERT_EQ(file->GetEmitterCount(), 2);
    // An emitter's creation value is its place in the file, counted from 0.
    EXPECT_EQ(file->GetEmitter(1)->GetCreationValue(), 1);
    // With two emitters the valid places are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(file->GetEmitter(2), nullptr);
    EXPECT_EQ(file->GetEmitter(-1), nullptr);
    EXPECT_EQ(file->CreateEmitterInstance(2), nullptr);
    EXPECT_EQ(file->CreateEmitterInstance(-1), nullptr);
    file->Release();
}

TEST(DeviceInterface, OwnVertexBuffer2WritesInsideTheWrappedBufferAndDrawsThroughRenderQuads)
{
    RecordingDevice device;
    SprayGraphics::IVertexBuffer2* buffer = nullptr;
    // The qualified name skips virtual dispatch and runs the interface's own body, which wraps a
    // buffer obtained from the recording device. Four vertices of 28 bytes make 112 bytes.
    ASSERT_EQ(device.SprayGraphics::IDevice::CreateVertexBuffer2(&buffer, 4, 28, 0), 0);
    ASSERT_NE(buffer, nullptr);
    const float x = 12.5f;
    // Byte 28 is the start of the second vertex, so the value comes back as the x of corner 1 in
    // the draw below.
    EXPECT_EQ(buffer->Write(&x, 28, sizeof x), 0);
    // Four bytes from offset 110 would end at 114, beyond the 112 available.
    EXPECT_EQ(buffer->Write(&x, 4 * 28 - 2, sizeof x), -1) << "past the end";
    EXPECT_EQ(device.IDevice::RenderQuads2(buffer, 0, 1), 0);
    ASSERT_EQ(device.Calls("quads").size(), 1u);
    EXPECT_EQ(device.Calls("quads")[0].corners[1].x, 12.5f);
    // A null buffer counts as success but draws nothing, so the log still holds one draw.
    EXPECT_EQ(device.IDevice::RenderQuads2(nullptr, 0, 1), 0);
    EXPECT_EQ(device.Calls("quads").size(), 1u);
    delete buffer;
    EXPECT_EQ(device.counts->buffers, 0) << "the adaptor owns the wrapped buffer";

    SprayGraphics::IDevice bare;
    EXPECT_EQ(bare.CreateVertexBuffer2(&buffer, 4, 28, 0), 1) << "the plain device's failure is passed on";
    EXPECT_EQ(bare.RenderQuads(nullptr, 0, 0), 1);
    EXPECT_EQ(bare.CreateIndexBuffer(nullptr, 0, 0, 0), -1);
}

} // namespace
