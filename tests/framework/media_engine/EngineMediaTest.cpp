// Images and fonts over the engine's own pictures and text faces: a group
// of the manifest loads on a second thread while the main thread draws
// frames on the Direct3D 9 software device, then what was loaded is drawn
// and read back. Nothing reaches the device from the loading thread.

#include "engine/graphics/KGraphic.h"
#include "engine/image/KImage.h"
#include "engine/text/KFontFile.h"
#include "engine/text/KTextEncoding.h"
#include "engine/text/KTextFace.h"
#include "engine/video/KVideo.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "framework/media/VelaEngineFontFace.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "framework/media/VelaMovie.h"
#include "framework/resources/ResourceAccess.h"
#include "tests/support/MediaRig.h"
#include "tests/support/MediaFileRig.h"
#include "tests/support/RenderWindow.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

// KImage words: red in the low byte.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFF0000FFu;
// Width and height of the window and of the captured frame.
constexpr int kSize = 128;

// Gives an empty vector when the file cannot be opened, as the stream is then at its end from the
// start.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Opens a window on a real device and puts the engine's media factories in place for each test.
// The members are destroyed in reverse order, so the host and what it has loaded go before the
// window.
class EngineMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        k3test::mainThread();
        ASSERT_TRUE(window.open(k3test::kRendererDirect3D9, kSize, kSize));
        // Over the stand-ins the test host installed.
        Vela::InstallEngineMediaFactories();
        // The count belongs to the class and is not reset here, so tests compare with this
        // starting value instead of with 0.
        offThreadBefore = Vela::VelaEnginePicture::GetUploadsOffMainThread();
    }

    // The window's frame with nothing but a black background drawn yet.
    void clearFrame()
    {
        // The rectangle reaches one pixel past the frame on every side, so no edge pixel keeps an
        // earlier picture.
        std::unique_ptr<KGraphic> fill(createRenderGraphic());
        fill->drawRect(-1, -1, kSize + 1, kSize + 1, 0, 0, 0, 1);
    }

    int offThreadBefore = 0;
    k3test::RenderWindow window;
    k3test::ContentFolder content;
    k3test::TestHost host;
};

TEST_F(EngineMedia, GroupLoadedOnASecondThreadDrawsImagesAndTexts)
{
    content.writeImage("art/red.png", 8, 8, std::vector<uint32_t>(64, kRed));
    content.writeImage("fonts/page0.png", 8, 8, std::vector<uint32_t>(64, kWhite));
    // The box from 0 to 7 includes both ends, which makes a solid glyph of 8 pixels with an
    // advance of 10, leaving a gap of 2 pixels between two letters.
    content.writeText("fonts/blocks.xml", R"(<NuvarFont ascent="6" descent="2" height="8">
  <ImagePlanes><Plane id="0" path="page0.png"/></ImagePlanes>
  <FontTable><Char code="A" sx1="0" sy1="0" sx2="7" sy2="7" advance="10"/></FontTable>
</NuvarFont>)");
    content.write("fonts/sans.ttf",
                  readFile(KFontFile::systemFontPath(
                      (std::string(kSystemFontsFolder) + "LiberationSans-Regular.ttf").c_str())));
    content.writeManifest("res/xml/resources.xml", "Menu", {
        {"Image", "RED", "art/red.png"},
        {"Font", "BLOCKS", "fonts/blocks.xml"},
        {"Font", "SANS", "fonts/sans.ttf", R"(size="20")"},
    });
    ASSERT_TRUE(host.resources->ParseResourcesFile(L"res/xml/resources.xml"));

    // Written by the loader and read by the main thread, hence atomic. The flag is set after the
    // last resource, so the frame loop runs for as long as loading does.
    std::atomic<bool> done { false };
    std::atomic<int> loaded { 0 };
    std::thread loader([&] {
        host.resources->StartLoadResources(L"Menu");
        while (host.resources->LoadNextResource())
            loaded++;
        done = true;
    });
    int frames = 0;
    // At least three frames are drawn even if the loader finishes first. Purging in each frame
    // runs the main thread's image upkeep against the load in progress.
    while (!done || frames < 3) {
        clearFrame();
        window->flipBackBuffer(false);
        host.images->Purge(false);
        frames++;
    }
    // The resources are looked up only after the loader has ended.
    loader.join();
    EXPECT_FALSE(host.resources->HasFailed());
    EXPECT_EQ(loaded.load(), 3);

    // The frames drawn during the load left the back buffer in use, so the picture under test
    // starts from a new background.
    clearFrame();
    Vela::VelaImage* image = Vela::GetImageById("RED", true);
    KGraphic* picture = Vela::VelaEnginePicture::GraphicOf(image->GetPicture());
    ASSERT_NE(picture, nullptr);
    // 8 pixels from 10 cover 10 to 17 in both directions, so 17 is the last red pixel and 18 is
    // background again.
    picture->copyRegion(0, 0, 8, 8, 10, 10, false, false);

    // The cast fails if the font was built by another factory than the engine's, so it also proves
    // that the installed one was used.
    auto* blocks = dynamic_cast<Vela::VelaEngineFontFace*>(Vela::GetFontById("BLOCKS")->GetTextFace());
    ASSERT_NE(blocks, nullptr);
    ASSERT_TRUE(blocks->IsBitmap());
    blocks->GetEngineFace()->drawStringInt("AA", 40, 10, 0, K_ENC_LATIN1);
    // The two indices include both ends: 0 to 1 are two letters with an advance of 10 each.
    EXPECT_EQ(blocks->GetStringWidth(u"AA", 0, 1), 20.0f);

    auto* sans = dynamic_cast<Vela::VelaEngineFontFace*>(Vela::GetFontById("SANS")->GetTextFace());
    ASSERT_NE(sans, nullptr);
    ASSERT_FALSE(sans->IsBitmap());
    sans->GetEngineFace()->drawStringInt("H", 10, 60, 0, K_ENC_LATIN1);

    std::vector<uint32_t> frame = window.capture();
    ASSERT_EQ(frame.size(), size_t(kSize * kSize));
    EXPECT_EQ(window.pixel(frame, 10, 10), kRed);
    EXPECT_EQ(window.pixel(frame, 17, 17), kRed);
    EXPECT_EQ(window.pixel(frame, 18, 18), kBlack);
    // Two blocks of 8 pixels, 10 apart.
    for (int x : { 40, 47, 50, 57 })
        EXPECT_EQ(window.pixel(frame, x, 13), kWhite) << x;
    for (int x : { 48, 49, 58 })
        EXPECT_EQ(window.pixel(frame, x, 13), kBlack) << x;
    // The H of a 20-point face: lit pixels within its line, none beyond.
    int lit = 0;
    // A count is used because the exact pixels depend on how the outline is rasterized.
    for (int y = 60; y < 60 + sans->GetHeight(); y++)
        for (int x = 10; x < 30; x++)
            lit += window.pixel(frame, x, y) != kBlack;
    EXPECT_GT(lit, 30);
    // Row 70 crosses the line of the H and lies below the blocks, so anything lit from 40 on would
    // be stray output.
    for (int x = 40; x < kSize; x++)
        EXPECT_EQ(window.pixel(frame, x, 70), kBlack) << x;

    // Loading on the second thread must leave this count unchanged; textures are made when the
    // main thread uses the pictures.
    EXPECT_EQ(Vela::VelaEnginePicture::GetUploadsOffMainThread(), offThreadBefore)
        << "after " << frames << " frames";
}

// The count the check above relies on does see an upload from elsewhere.
TEST_F(EngineMedia, UploadsOffTheMainThreadAreCounted)
{
    std::unique_ptr<Vela::VelaPicture> picture(Vela::VelaPicture::Create());
    ASSERT_NE(picture, nullptr);
    const uint32_t pixels[4] = { kRed, kRed, kRed, kRed };
    // Each call runs on a thread of its own that is joined at once, so the calls follow one
    // another and differ only in the thread they come from.
    std::thread([&] { picture->loadPictureFromPtr(".png", nullptr, 0, true, true, false, 1); }).join();
    EXPECT_EQ(Vela::VelaEnginePicture::GetUploadsOffMainThread(), offThreadBefore) << "decoding is allowed";
    std::thread([&] { picture->makePictureFromArray(pixels, 2, 2, true, true, false); }).join();
    EXPECT_EQ(Vela::VelaEnginePicture::GetUploadsOffMainThread(), offThreadBefore + 1);
    // The same call from the main thread leaves the count as it is, so it is the thread that
    // matters and not the upload.
    EXPECT_TRUE(picture->makePictureFromArray(pixels, 2, 2, true, true, false));
    EXPECT_EQ(Vela::VelaEnginePicture::GetUploadsOffMainThread(), offThreadBefore + 1);
}

// Loading decodes a picture and its mask into the engine picture; asking for
// the pixels then takes that decode. Once the upload has taken it, the
// pixels come from a decode of their own.
TEST_F(EngineMedia, PixelsOfALoadedPictureComeFromItsOneDecode)
{
    const std::vector<uint32_t> colours = { kRed, kWhite, 0xFF00FF00u, 0xFFFF0000u };
    // The mask has the picture's name with an underscore in front, and its grey level becomes the
    // alpha: grey 0x40 over white gives 0x40FFFFFF.
    const std::vector<uint32_t> greys = { 0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFFFFFFFu };
    content.writeImage("art/pic.png", 2, 2, colours);
    content.writeImage("art/_pic.png", 2, 2, greys);
    content.writeImage("art/plain.png", 2, 2, colours);

    // The count runs on over the whole process, so the differences are what is checked.
    const int64_t before = testing::imageDecodeCount();
    Vela::VelaImage masked;
    ASSERT_TRUE(masked.LoadFromFile(std::string("art/pic.png"), true, false, true));
    EXPECT_EQ(testing::imageDecodeCount(), before + 2) << "picture and mask";
    // No picture has been asked for yet, so the decode made by the load is still there to be
    // taken.
    const uint32_t* bits = masked.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(testing::imageDecodeCount(), before + 2) << "decoded again for GetBits";
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 4),
              (std::vector<uint32_t>{ 0x000000FFu, 0x40FFFFFFu, 0x8000FF00u, 0xFFFF0000u }));

    Vela::VelaImage uploaded;
    ASSERT_TRUE(uploaded.LoadFromFile(std::string("art/plain.png"), false, false, true));
    // Asking for the picture uploads it and uses up the decode. GetBits then has to decode the
    // file once more, which adds exactly 1.
    ASSERT_NE(uploaded.GetPicture(), nullptr);
    const int64_t afterUpload = testing::imageDecodeCount();
    bits = uploaded.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(testing::imageDecodeCount(), afterUpload + 1);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 4), colours);
}

// A movie's picture is its video's own picture, drawn like any other.
TEST_F(EngineMedia, MovieFramesDrawThroughTheVideosPicture)
{
    k3test::MovieRecipe recipe;
    recipe.width = recipe.height = 16;
    recipe.frames = { { 81, 90, 240 } }; // red
    content.write("intro.ogv", k3test::encodeMovie(recipe));
    Vela::VelaMovie movie;
    ASSERT_TRUE(movie.OpenFile(std::string("intro.ogv"), true));
    // There is no picture until a frame has been decoded, and an opened movie has none yet.
    EXPECT_EQ(movie.GetPicture(), nullptr);
    ASSERT_TRUE(k3test::waitFor(
        [&] {
            // The condition has to call Update() itself, since that is what brings a decoded frame
            // to the movie.
            movie.Update();
            return movie.GetPicture() != nullptr;
        },
        std::chrono::milliseconds(0)));
    KGraphic* frame = Vela::VelaEnginePicture::GraphicOf(movie.GetPicture());
    ASSERT_NE(frame, nullptr);
    // The same object and not a copy: the picture stays with the video, so it is used here while
    // the movie is still open.
    EXPECT_EQ(frame, movie.GetVideo()->getPicture());
    EXPECT_EQ(movie.GetWidth(), 16);

    clearFrame();
    frame->copyRegion(0, 0, 16, 16, 20, 20, false, false);
    std::vector<uint32_t> shown = window.capture();
    ASSERT_EQ(shown.size(), size_t(kSize * kSize));
    // First, middle and last pixel of the 16 drawn from 20; 36 is the first one outside.
    for (int at : { 20, 28, 35 }) {
        uint32_t pixel = window.pixel(shown, at, at);
        // Red sits in the low byte, followed by green and blue. Limits are used instead of exact
        // values because the encoding and the colour conversion shift the colours slightly.
        EXPECT_GT(pixel & 0xFF, 200u) << std::hex << pixel;
        EXPECT_LT((pixel >> 8) & 0xFF, 40u) << std::hex << pixel;
        EXPECT_LT((pixel >> 16) & 0xFF, 40u) << std::hex << pixel;
    }
    EXPECT_EQ(window.pixel(shown, 36, 36), kBlack);
}

} // namespace
