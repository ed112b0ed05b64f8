/*
 * Checks images from the pixel up: colour and geometry changes on words in memory, animation
 * timing, loading from files with masks, upload to a picture, sharing through the image manager,
 * and movies that act as images. Small images with numbered or plain words make each expected
 * result easy to work out by hand. A fake picture and its log count decodes and uploads, which
 * shows when work is done and when it is saved. Files are written to the fixture's content folder
 * before an image asks for them.
 */
#include "framework/media/AnimInfo.h"
#include "framework/media/ImageManager.h"
#include "framework/media/VelaImage.h"
#include "framework/media/VelaMovie.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/MediaRig.h"
#include "tests/support/MediaFileRig.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Vela::AnimInfo;
using Vela::ImageManager;
using Vela::VelaImage;

using Words = std::vector<uint32_t>;

// An image holding the given words.
std::unique_ptr<VelaImage> imageOf(int width, int height, const Words& words)
{
    // Callers often pass words that are gone by the next statement, so the image has to hold its
    // own copy.
    auto image = std::make_unique<VelaImage>();
    image->SetBits(words.data(), width, height);
    return image;
}

Words wordsOf(VelaImage& image)
{
    // Asking for the bits is not a plain read: it can load them again from the file, and it makes
    // the image keep them from then on.
    const uint32_t* bits = image.GetBits();
    return Words(bits, bits + static_cast<size_t>(image.GetWidth()) * image.GetHeight());
}

class ImageTest : public ::testing::Test {
protected:
    // The log outlives a single test, so its counts are set back here. This runs after the host is
    // built, and a test therefore counts only its own work.
    void SetUp() override { k3test::pictureLog().reset(); }
    k3test::ContentFolder content;
    k3test::TestHost host;
};

TEST_F(ImageTest, HueShiftsFollowTheIntegerModel)
{
    // Expected words from the integer HSL model worked through outside the code.
    struct Case {
        uint32_t word;
        int hue;
        uint32_t expected;
    };
    // The hue circle has 256 steps, so 85 is about a third of the way (red to green) and 128 is
    // half (red to cyan). Integer steps lose a little, hence FE where FF might be expected. Alpha
    // is left alone, grey has no hue to shift, and -1 gives the same words as 255.
    const Case cases[] = {
        { 0xFFFF0000u, 85, 0xFF00FE00u },  { 0xFFFF0000u, 128, 0xFF00FEFEu }, { 0xFFFF0000u, 255, 0xFFFE0002u },
        { 0xFF00FF00u, 85, 0xFF0002FEu },  { 0xFF00FF00u, 128, 0xFFFF00FEu }, { 0xFF0000FFu, 128, 0xFFFEFB00u },
        { 0xFF0000FFu, 255, 0xFF0008FEu }, { 0xFF336699u, 85, 0xFF993366u },  { 0xFF336699u, 128, 0xFF996533u },
        { 0x12C08040u, 85, 0x1240C07Fu },  { 0x12C08040u, 255, 0x12C07C40u }, { 0xFF808080u, 85, 0xFF808080u },
        { 0x00000000u, 200, 0x00000000u }, { 0xFF0000FFu, -1, 0xFF0008FEu },  { 0x12C08040u, -1, 0x12C07C40u },
    };
    for (const Case& c : cases) {
        auto image = imageOf(1, 1, { c.word });
        ImageManager::ApplyHue(image.get(), c.hue);
        EXPECT_EQ(wordsOf(*image)[0], c.expected) << std::hex << c.word << " hue " << std::dec << c.hue;
    }
}

TEST_F(ImageTest, ColorizeUsesAShiftUpTo255AndADivisionAbove)
{
    struct Case {
        uint32_t word;
        int factors[4];
        uint32_t expected;
    };
    // The factors are in the order red, green, blue, alpha. Up to 255 a channel is multiplied and
    // shifted by 8: 255 x 255 >> 8 = 254, so even full factors darken slightly. One factor above
    // 255 switches to division by 255: 0x40 x 510 / 255 = 0x80. Results past 255 stop there, as
    // alpha 0x80 doubled gives 0xFF.
    const Case cases[] = {
        { 0xFFFFFFFFu, { 255, 255, 255, 255 }, 0xFEFEFEFEu },
        { 0xFF80FF40u, { 256, 0, 0, 0 }, 0x00800000u },
        { 0xFFFF0000u, { 256, 0, 0, 0 }, 0x00FF0000u },
        { 0x80402010u, { 128, 64, 32, 255 }, 0x7F200802u },
        { 0x80402010u, { 510, 510, 510, 510 }, 0xFF804020u },
    };
    for (const Case& c : cases) {
        auto image = imageOf(1, 1, { c.word });
        ImageManager::ColorizeImage(image.get(), c.factors);
        EXPECT_EQ(wordsOf(*image)[0], c.expected) << std::hex << c.word;
    }
}

TEST_F(ImageTest, RotationsMirrorsAndScales)
{
    const Words source = { 1, 2, 3, 4, 5, 6, 7, 8 }; // 4 x 2
    struct Case {
        int rotation;
        int width;
        Words expected;
    };
    // The source rows are 1 2 3 4 and 5 6 7 8. At 90 the right column 4 8 becomes the top row, a
    // turn against the clock. At 270 the left column, read upwards as 5 1, comes first.
    const Case cases[] = {
        { 90, 2, { 4, 8, 3, 7, 2, 6, 1, 5 } },
        { 180, 4, { 8, 7, 6, 5, 4, 3, 2, 1 } },
        { 270, 2, { 5, 1, 6, 2, 7, 3, 8, 4 } },
    };
    for (const Case& c : cases) {
        auto image = imageOf(4, 2, source);
        EXPECT_TRUE(ImageManager::CreateRotatedImage(image.get(), c.rotation));
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(wordsOf(*image), c.expected) << c.rotation;
    }
    auto image = imageOf(4, 2, source);
    {
        k3test::LogCapture log;
        EXPECT_FALSE(ImageManager::CreateRotatedImage(image.get(), 45));
        EXPECT_NE(log.text().find("Vela::ImageManager::CreateRotatedImage :Warning: Attempt to call  with invalid "
                                  "rotation: 45"),
                  std::string::npos);
    }
    // The refused angle must leave the pixels as they were, and the mirror checks below start from
    // them.
    EXPECT_EQ(wordsOf(*image), source);
    ImageManager::MirrorImageX(image.get());
    EXPECT_EQ(wordsOf(*image), (Words { 4, 3, 2, 1, 8, 7, 6, 5 }));
    // This works on the image already mirrored in x. The two together equal a turn by 180, so the
    // words match that case above.
    ImageManager::MirrorImageY(image.get());
    EXPECT_EQ(wordsOf(*image), (Words { 8, 7, 6, 5, 4, 3, 2, 1 }));

    // The source image is gone after this statement, so the stacked one must own its pixels.
    std::unique_ptr<VelaImage> stacked(imageOf(2, 1, { 1, 2 })->DuplicateStacked());
    EXPECT_EQ(stacked->GetHeight(), 2);
    EXPECT_EQ(wordsOf(*stacked), (Words { 1, 2, 1, 2 }));

    // The new side is 3 x 0.5 = 1.5, cut to 1. With one colour throughout, the result is the same
    // whichever pixels are sampled or mixed.
    auto square = imageOf(3, 3, Words(9, 0xFF204060u));
    EXPECT_TRUE(ImageManager::ScaleImage(square.get(), 0.5f, 0.5f));
    EXPECT_EQ(square->GetWidth(), 1);
    EXPECT_EQ(wordsOf(*square), Words { 0xFF204060u });
    k3test::LogCapture log;
    EXPECT_FALSE(ImageManager::ScaleImage(square.get(), 0.0f, 1.0f));
    // The image is now 1 x 1, so half its width leaves no whole pixel.
    EXPECT_FALSE(ImageManager::ScaleImage(square.get(), 0.5f, 1.0f)) << "under one pixel";
    EXPECT_FALSE(ImageManager::ScaleImage(nullptr, 1.0f, 1.0f));
    const std::string text = log.text();
    EXPECT_NE(text.find("Vela::ImageManager::ScaleImage :ERROR: ScaleX: 0.000000 ScaleY: 1.000000 ImageWidth: 1 "
                        "ImageHeight: 1 Bits "),
              std::string::npos);
    EXPECT_NE(text.find("Vela::ImageManager::ScaleImage :ERROR: Attempting to pass NULL Pointer"), std::string::npos);
}

TEST_F(ImageTest, AnimationTimingAndCels)
{
    AnimInfo pingPong;
    pingPong.animType = AnimInfo::kPingPong;
    pingPong.Compute(6, 0, 0);
    // The way back leaves out both ends, so neither is shown twice in a row when it repeats: 6
    // cels forward and 4 back make 10 frames. Time 7 is the eighth entry, cel 3.
    EXPECT_EQ(pingPong.frameMap, (std::vector<int> { 0, 1, 2, 3, 4, 5, 4, 3, 2, 1 }));
    EXPECT_EQ(pingPong.frameCount, 10);
    EXPECT_EQ(pingPong.GetCel(7), 3);

    AnimInfo delays;
    delays.animType = AnimInfo::kLoop;
    delays.frameDelay = 30;
    delays.perFrameDelay = { 0, 50 };
    // Copied before Compute, which fills in the delays in place and would leave no gaps for the
    // second case.
    AnimInfo withEnds = delays;
    delays.Compute(3, 0, 0);
    // A delay of 0 and a missing one both take the frame delay of 30.
    EXPECT_EQ(delays.perFrameDelay, (std::vector<int> { 30, 50, 30 }));
    EXPECT_EQ(delays.totalAnimTime, 110);
    withEnds.Compute(3, 100, 200);
    // The second and third arguments set the first and last delay: 100 + 50 + 200 = 350.
    EXPECT_EQ(withEnds.perFrameDelay, (std::vector<int> { 100, 50, 200 }));
    EXPECT_EQ(withEnds.totalAnimTime, 350);
    // The cels begin at 0, 30 and 80, and the loop lasts 110. Each begin time already belongs to
    // the new cel. Time 110 is the start again, and 190 - 110 = 80 gives cel 2.
    const std::pair<int, int> celsAt[] = { { 0, 0 }, { 29, 0 }, { 30, 1 }, { 79, 1 }, { 80, 2 }, { 110, 0 }, { 190, 2 } };
    for (const auto& [time, cel] : celsAt)
        EXPECT_EQ(delays.GetCel(time), cel) << time;

    AnimInfo once;
    once.animType = AnimInfo::kOnce;
    once.frameDelay = 10;
    once.Compute(4, 0, 0);
    // 25 / 10 gives cel 2. After the 40 units are over, the last cel stays.
    EXPECT_EQ(once.GetCel(25), 2);
    EXPECT_EQ(once.GetCel(1000), 3);

    auto sheet = imageOf(6, 4, Words(24, 0));
    sheet->SetRows(2);
    sheet->SetCols(3);
    sheet->SetCelCount(6);
    // Each cel is 2 x 2 pixels. Index 7 wraps at 6 cels to 1, the second column of the top row.
    // Below, column 5 wraps at 3 columns to 2, so x = 4, while row 1 gives y = 2.
    const Vela::VelaRect byIndex = sheet->GetCelRectByIndex(7);
    EXPECT_EQ((std::vector<int> { byIndex.x, byIndex.y, byIndex.width, byIndex.height }), (std::vector<int> { 2, 0, 2, 2 }));
    const Vela::VelaRect wrapped = sheet->GetCelRect(5, 1);
    EXPECT_EQ((std::vector<int> { wrapped.x, wrapped.y }), (std::vector<int> { 4, 2 }));
    AnimInfo sequences;
    sequences.animType = AnimInfo::kSequence;
    sequences.frameCount = 6;
    sequences.framesPerSequence = 3;
    sheet->SetAnimInfo(sequences);
    // Sequence 1 starts at frame 3. Sequence 2 would start at 6, which is no longer below the
    // count of 6, so sequence 0 is used.
    EXPECT_EQ(sheet->SetSequence(1), 1);
    EXPECT_EQ(sheet->SetSequence(2), 0) << "its first frame is past the frame count";
    sheet->SetWrapMode(1);
    // A mode out of range is ignored and the earlier one stays.
    sheet->SetWrapMode(3);
    EXPECT_EQ(sheet->GetWrapMode(), 1);
}

TEST_F(ImageTest, FilesAreFoundUnderTheFirstEndingAndMasksBesideThem)
{
    // The sizes differ so that the width alone tells which file was loaded.
    content.writeImage("both.png", 1, 1, { 0xFF0000FFu });
    content.writeImage("both.bmp", 2, 2, Words(4, 0xFF00FF00u));
    content.write("only.j2k", { 1, 2, 3 });
    content.writeImage("pic.png", 2, 1, { 0xFF102030u, 0xFF405060u });
    // Two masks fit pic.png, and the one with the underscore in front wins. For other.png only the
    // name with the underscore behind exists, with another ending.
    content.writeImage("_pic.png", 2, 1, { 0x11, 0x22 });
    content.writeImage("pic_.png", 2, 1, { 0x33, 0x44 });
    content.writeImage("other.png", 2, 1, { 0xFF102030u, 0xFF405060u });
    content.writeImage("other_.tga", 2, 1, { 0x55, 0x66 });

    VelaImage both;
    ASSERT_TRUE(both.LoadFromFile(std::string("both"), false, true, true));
    EXPECT_EQ(both.GetFileName(), L"both.png");
    EXPECT_EQ(both.GetWidth(), 1);
    VelaImage only;
    EXPECT_FALSE(only.LoadFromFile(std::string("only"), false, true, true)) << "found, but nothing decodes it";

    VelaImage masked;
    ASSERT_TRUE(masked.LoadFromFile(std::string("pic.png"), true, true, true));
    EXPECT_EQ(masked.GetMaskFileName(), L"_pic.png");
    // The low byte of each mask word becomes the alpha: 0x11 replaces the FF of 0xFF102030.
    EXPECT_EQ(wordsOf(masked), (Words { 0x11102030u, 0x22405060u }));
    VelaImage second;
    ASSERT_TRUE(second.LoadFromFile(std::string("other.png"), true, true, true));
    EXPECT_EQ(second.GetMaskFileName(), L"other_.tga");
    EXPECT_EQ(wordsOf(second), (Words { 0x55102030u, 0x66405060u }));
    VelaImage unmasked;
    // The mask files are still there, but with the second argument false they are not looked for.
    ASSERT_TRUE(unmasked.LoadFromFile(std::string("pic.png"), false, true, true));
    EXPECT_EQ(wordsOf(unmasked), (Words { 0xFF102030u, 0xFF405060u }));
}

TEST_F(ImageTest, PicturesAreUploadedOnDemandAndPixelsComeBack)
{
    content.writeImage("a.png", 2, 1, { 0xFF000001u, 0xFF000002u });
    VelaImage image;
    ASSERT_TRUE(image.LoadFromFile(std::string("a.png"), false, true, true));
    EXPECT_EQ(k3test::pictureLog().uploads.load(), 0) << "loading only decodes";
    // The first request for the picture does the upload. The same picture object is filled again
    // later, so this pointer is still used after the pixels change.
    auto* picture = static_cast<k3test::FakePicture*>(image.GetPicture());
    EXPECT_EQ(picture->uploaded, (Words { 0xFF000001u, 0xFF000002u }));
    EXPECT_FALSE(image.HasFileData()) << "purged after the upload";
    image.GetPicture();
    EXPECT_EQ(k3test::pictureLog().uploads.load(), 1) << "uploaded once";

    uint32_t* bits = image.GetBits(); // read back from the file
    ASSERT_NE(bits, nullptr);
    EXPECT_FALSE(image.GetPurgeBits()) << "pixels handed out stay";
    bits[1] = 0xFF0000FFu;
    // A write through the pointer goes unnoticed by the image. Without this call the next
    // GetPicture would keep the old upload.
    image.BitsChanged();
    image.GetPicture();
    EXPECT_EQ(picture->uploaded, (Words { 0xFF000001u, 0xFF0000FFu }));

    VelaImage target;
    ASSERT_TRUE(target.Create(2, 2));
    // A created image has no file behind it and starts as zeros.
    EXPECT_EQ(static_cast<k3test::FakePicture*>(target.GetPicture())->uploaded, Words(4, 0u));
    // Stands for a switch of the display mode, after which a created image counts as lost. Resize
    // clears that even at an unchanged size.
    host.modeChanges++;
    EXPECT_TRUE(target.IsLost());
    target.Resize(2, 2);
    EXPECT_FALSE(target.IsLost());
    host.modeChanges++;
    ASSERT_TRUE(target.Create(2, 2));
    EXPECT_FALSE(target.IsLost()) << "made again after the switch: not lost";
}

TEST_F(ImageTest, SharedImagesAreKeyedWithoutCaseAndPurgedWhenUnused)
{
    content.writeImage("a.png", 1, 1, { 0xFF000001u });
    bool isNew = false;
    Vela::SharedItemRef<VelaImage> first = host.images->GetSharedImage(L"a.png", L"", false, isNew);
    EXPECT_TRUE(isNew);
    Vela::SharedItemRef<VelaImage> same = host.images->GetSharedImage(L"A.PNG", L"", false, isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(same.Get(), first.Get());
    // The second argument is part of the key, so the same file under another variant is a separate
    // image.
    Vela::SharedItemRef<VelaImage> other = host.images->GetSharedImage(L"a.png", L"blue", false, isNew);
    EXPECT_TRUE(isNew);
    EXPECT_NE(other.Get(), first.Get());
    EXPECT_EQ(k3test::pictureLog().decodes.load(), 2) << "a second load for another variant";

    // The leading exclamation mark asks for an entry with an empty image, without any file being
    // read.
    Vela::SharedItemRef<VelaImage> empty = host.images->GetSharedImage(L"!made", L"", false, isNew);
    ASSERT_NE(empty.Get(), nullptr);
    EXPECT_FALSE(empty->IsFileLoaded());
    // The failed load is kept as an entry without an image, which spares the repeated request
    // another try.
    Vela::SharedItemRef<VelaImage> failed = host.images->GetSharedImage(L"none.png", L"", false, isNew);
    EXPECT_EQ(failed.Get(), nullptr);
    EXPECT_EQ(host.images->GetSharedImage(L"none.png", L"", false, isNew).Get(), nullptr);
    EXPECT_FALSE(isNew) << "no second attempt before the purge";

    EXPECT_EQ(first.GetItem()->Uses(), 2);
    Vela::SharedItemRef<VelaImage> copy;
    // Assigning a reference adds a use of the same entry: first, same and copy make 3.
    copy = first;
    EXPECT_EQ(first.GetItem()->Uses(), 3);
    first.Release();
    same.Release();
    failed.Release();
    host.images->Purge(false);
    // Left are a.png, held by copy alone, its blue variant and the made image.
    EXPECT_EQ(host.images->GetEntryCount(), 3u) << "the entry with a user stays, the unused failed one goes";
    copy.Release();
    other.Release();
    empty.Release();
    host.images->Purge(false);
    EXPECT_EQ(host.images->GetEntryCount(), 0u);
}

TEST_F(ImageTest, TwoThreadsAskingForOneNewImageShareOneLoad)
{
    content.writeNumbered("big.png", 64, 64);
    // The outcome depends on how the threads happen to meet, so the race is run repeatedly. The
    // purge at the end of each round makes the image new again for the next.
    for (int round = 0; round < 20; round++) {
        Vela::SharedItemRef<VelaImage> mine;
        Vela::SharedItemRef<VelaImage> theirs;
        bool mineNew = false;
        bool theirsNew = false;
        std::thread other([&] { theirs = host.images->GetSharedImage(L"big.png", L"", false, theirsNew); });
        mine = host.images->GetSharedImage(L"big.png", L"", false, mineNew);
        // Joined before theirs and theirsNew are read, since the other thread writes them.
        other.join();
        // Exactly one of the two may be told that the image is new, whichever came first.
        EXPECT_NE(mineNew, theirsNew);
        ASSERT_NE(mine.Get(), nullptr) << "the second user waited for the object";
        EXPECT_EQ(mine.Get(), theirs.Get());
        mine.Release();
        theirs.Release();
        host.images->Purge(false);
    }
}

TEST_F(ImageTest, AMovieShowsItsVideoFrame)
{
    k3test::MovieRecipe recipe;
    recipe.width = 16;
    recipe.height = 8;
    recipe.frames = { { 120, 128, 128 }, { 120, 128, 128 } };
    content.write("clip.ogv", k3test::encodeMovie(recipe));
    {
        k3test::LogCapture log;
        Vela::VelaMovie missing;
        EXPECT_FALSE(missing.OpenFile(std::string("none.ogv"), false));
        EXPECT_NE(log.text().find("Vela::VelaMovie::OpenFile: Error opening Movie File: none.ogv"), std::string::npos);
    }
    std::unique_ptr<VelaImage> movie = std::make_unique<Vela::VelaMovie>(); // deleted as an image
    auto* video = static_cast<Vela::VelaMovie*>(movie.get());
    ASSERT_TRUE(video->OpenFile(std::string("clip.ogv"), false));
    EXPECT_EQ(video->GetPicture(), nullptr) << "no frame yet";
    // A frame arrives some time after opening, and Update has to be called again and again to take
    // it over. The wait can end without one, so the picture is checked afterwards.
    k3test::waitFor([&] {
        video->Update();
        return video->GetPicture() != nullptr;
    });
    auto* picture = static_cast<k3test::FakePicture*>(video->GetPicture());
    ASSERT_NE(picture, nullptr);
    // One word for each pixel of the 16 x 8 frame.
    EXPECT_EQ(picture->uploaded.size(), 16u * 8u);
    EXPECT_EQ(video->GetWidth(), 16);
    EXPECT_EQ(video->GetHeight(), 8);
    video->SetRows(4);
    // A movie is a single cel: setting rows has no effect, and it hands out no pixel words.
    EXPECT_EQ(video->GetRows(), 1);
    EXPECT_EQ(video->GetBits(), nullptr);
}

} // namespace
