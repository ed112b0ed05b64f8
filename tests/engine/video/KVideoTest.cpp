/*
 * Plays small movies encoded on the spot and checks which frame a video shows at which time, in
 * which colour, and when it ends. The fixture puts each movie into a temporary folder, makes that
 * the current directory and replaces the system clock with one the test moves through now. A
 * decoder thread runs beside the test, so the tests set the time and then call readFrame until the
 * expected state is reached, instead of counting calls. The sound tests also run the mixer by
 * hand, so that the played sound can be measured and can serve as the clock.
 */
#include "engine/graphics/KGraphic.h"
#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "engine/video/KVideo.h"
#include "platform/sound/SoundMixer.h"
#include "platform/system/SystemClock.h"
#include "tests/support/MediaFileRig.h"
#include "tests/support/RenderWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using k3test::MovieColour;

// Luma, blue difference and red difference in the limited range: luma runs from 16 to 235, and 128
// means no colour. kRed comes out as about (254, 0, 0), kWhite as 255 in all three channels.
const MovieColour kRed { 81, 90, 240 };
const MovieColour kGreen { 145, 54, 34 };
const MovieColour kBlue { 41, 240, 110 };
const MovieColour kGrey { 128, 128, 128 };
const MovieColour kWhite { 235, 128, 128 };

// The pixel the conversion makes of a colour (red in the low byte).
uint32_t expectedPixel(MovieColour colour)
{
    // Luma spans 219 steps above 16, the colour differences 224 steps around 128. For kRed, y = 65
    // / 219 = 0.297 and v = 112 / 224 = 0.5, so red is 0.297 + 0.701 = 0.998, or 254.
    double y = (colour.y - 16) / 219.0;
    double u = (colour.cb - 128) / 224.0;
    double v = (colour.cr - 128) / 224.0;
    auto level = [](double value) { return static_cast<uint32_t>(std::clamp(static_cast<int>(255.0 * value), 0, 255)); };
    return level(y + 1.402 * v) | level(y - 0.344136 * u - 0.714136 * v) << 8 | level(y + 1.772 * u) << 16 |
           0xFF000000u;
}

// Each channel within a small distance: the frames went through a lossy codec.
::testing::AssertionResult looksLike(uint32_t pixel, MovieColour colour, uint32_t alpha = 255)
{
    // The caller's alpha replaces the opaque one, so alpha is held to the same tolerance as the
    // colours.
    uint32_t expected = (expectedPixel(colour) & 0x00FFFFFFu) | alpha << 24;
    for (int shift = 0; shift < 32; shift += 8) {
        int got = static_cast<int>((pixel >> shift) & 0xFF);
        int want = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(got - want) > 8)
            return ::testing::AssertionFailure() << std::hex << "pixel 0x" << pixel << ", expected about 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

class KVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        // Read before the clock is replaced, so the test's time carries on from the real one and
        // now counts milliseconds from 0.
        base = platform::SystemClock::monotonicMilliseconds();
        platform::testing::setMonotonicClock([this] { return base + now.load(); });
    }
    void TearDown() override
    {
        // The clock lambda holds this, so it has to go before the fixture does; a later reader of
        // the clock would otherwise call into a destroyed object.
        platform::testing::setMonotonicClock({});
        // Done before the folder member is destroyed: Windows does not remove a directory that is
        // still the current one of a process.
        std::filesystem::current_path(previous);
    }

    // Returns the bare name, not a path. It opens because SetUp made the folder the current
    // directory, and log lines can be matched by that name.
    std::string movie(const std::string& name, const k3test::MovieRecipe& recipe)
    {
        k3test::writeBinaryFile(folder.file(name), k3test::encodeMovie(recipe));
        return name;
    }

    // At the default 10 / 1 frames a second, frame n is due at n * 100 ms, which the times in the
    // tests are built on. A rate of 1 / 2 gives two seconds a frame.
    static k3test::MovieRecipe frames(std::vector<MovieColour> colours, int fpsNumerator = 10, int fpsDenominator = 1)
    {
        k3test::MovieRecipe recipe;
        recipe.frames = std::move(colours);
        recipe.fpsNumerator = fpsNumerator;
        recipe.fpsDenominator = fpsDenominator;
        return recipe;
    }

    // Calls readFrame until the condition holds; the decoder thread works
    // meanwhile. The bound only keeps a broken build from hanging.
    template <class Condition>
    static bool readUntil(KVideo& video, Condition condition)
    {
        // The condition is tested before readFrame, so one that already holds moves the video no
        // further, and the state that met it is still there for the checks that follow.
        return k3test::waitFor(
            [&] {
                if (condition())
                    return true;
                video.readFrame();
                return false;
            },
            std::chrono::milliseconds(0));
    }

    static uint32_t centre(const KVideo& video)
    {
        return video.getPicturePixels()[static_cast<size_t>(video.getHeight() / 2 * video.getWidth() + video.getWidth() / 2)];
    }

    k3test::TempDir folder;
    std::filesystem::path previous;
    uint64_t base = 0;
    // Atomic, so that another thread can read the clock while the test moves it.
    std::atomic<uint64_t> now { 0 };
};

TEST_F(KVideoTest, FramesShowTheirColoursAtTheirTimesAndTheVideoEnds)
{
    const std::vector<MovieColour> colours { kRed, kGreen, kBlue, kGrey, kWhite };
    KVideo video;
    // With the last argument true, the frame count and the length are known as soon as the open
    // returns. Tests that pass false wait for getDuration to grow instead.
    ASSERT_TRUE(video.openVideo(movie("colours.ogv", frames(colours)).c_str(), false, nullptr, nullptr, false, true));
    EXPECT_EQ(video.getWidth(), 32);
    EXPECT_EQ(video.getHeight(), 32);
    EXPECT_EQ(video.getFrameCount(), 5);
    EXPECT_NEAR(video.getDuration(), 0.5, 1e-9);
    EXPECT_FALSE(video.hasFrame());

    ASSERT_TRUE(readUntil(video, [&] { return video.hasFrame(); }));
    EXPECT_EQ(video.getFrameNumber(), 0);
    EXPECT_TRUE(looksLike(centre(video), kRed));
    EXPECT_TRUE(looksLike(video.getPicturePixels()[0], kRed));
    for (int i = 0; i < 200; i++)
        video.readFrame();
    EXPECT_EQ(video.getFrameNumber(), 0) << "frame 1 is due at 100 ms";

    // Frames 3 and 4 are due at 300 and 400, so at 460 both are late. They still have to appear
    // one after the other, with none counted as dropped.
    const struct {
        uint64_t milliseconds;
        int64_t frame;
    } steps[] = { { 100, 1 }, { 250, 2 }, { 460, 3 }, { 460, 4 } };
    for (const auto& step : steps) {
        now = step.milliseconds;
        ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == step.frame; })) << step.frame;
        EXPECT_TRUE(looksLike(centre(video), colours[static_cast<size_t>(step.frame)])) << step.frame;
    }
    // The clock stays at 460: the end comes once the last frame is out, not when the clip's 500 ms
    // have passed, and that frame remains the current one.
    ASSERT_TRUE(readUntil(video, [&] { return video.isAtEnd(); }));
    EXPECT_EQ(video.getFrameNumber(), 4);
    EXPECT_EQ(video.getDroppedFrames(), 0);
}

TEST_F(KVideoTest, LoopingVideoStartsOverAndNeverEnds)
{
    KVideo video;
    // The extension is in capitals here and must be accepted all the same.
    ASSERT_TRUE(video.openVideo(movie("loop.OGV", frames({ kRed, kGreen, kBlue })).c_str(), true, nullptr, nullptr,
                                true, false));
    std::vector<int64_t> shown;
    // Three frames of 100 ms make a round of 300 ms, so 0 to 800 ms holds nine frames and stops on
    // the third showing of frame 2.
    for (uint64_t t = 0; t <= 800; t += 50) {
        now = t;
        // Each step shows whatever became due; a frame is shown once.
        for (int i = 0; i < 50; i++)
            video.readFrame();
        ASSERT_TRUE(readUntil(video, [&] { return video.hasFrame(); }));
        if (shown.empty() || shown.back() != video.getFrameNumber())
            shown.push_back(video.getFrameNumber());
        EXPECT_FALSE(video.isAtEnd());
    }
    const std::vector<int64_t> expected { 0, 1, 2, 0, 1, 2, 0, 1, 2 };
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(looksLike(centre(video), kBlue));
}

TEST_F(KVideoTest, RewindShowsTheFirstFrameAgainFromTimeZero)
{
    KVideo video;
    ASSERT_TRUE(video.openVideo(movie("rewind.ogv", frames({ kRed, kGreen, kBlue, kWhite })).c_str(), false, nullptr,
                                nullptr, false, false));
    // Rewinding while the decoder works must leave the codec state whole.
    for (int i = 0; i < 30; i++)
        video.rewind();
    ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == 0; }));
    // The clock takes a jump longer than what is decoded for a stall; wait
    // for the whole clip before jumping.
    ASSERT_TRUE(readUntil(video, [&] { return video.getDuration() >= 0.4; }));
    now = 250;
    ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == 2; }));
    video.rewind();
    EXPECT_EQ(video.getFrameNumber(), -1);
    ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == 0; }));
    EXPECT_TRUE(looksLike(centre(video), kRed));
    for (int i = 0; i < 200; i++)
        video.readFrame();
    EXPECT_EQ(video.getFrameNumber(), 0);
    // The rewind took place at 250, so the clip's zero now lies there and frame 1 is due at 250 +
    // 100 = 350.
    now = 350;
    ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == 1; }));
    EXPECT_TRUE(looksLike(centre(video), kGreen));
}

TEST_F(KVideoTest, LateFramesAreDroppedAndNoFrameShowsBeforeItsTime)
{
    std::vector<MovieColour> colours;
    // Odd frames are green and even ones blue, so the last check can tell whether the picture
    // belongs to the reported number, whichever frame that is.
    for (int i = 0; i < 40; i++)
        colours.push_back(i % 2 ? kGreen : kBlue);
    KVideo video;
    ASSERT_TRUE(video.openVideo(movie("late.ogv", frames(colours)).c_str(), false, nullptr, nullptr, false, false));
    const int32_t fullPostProcessing = video.getPostProcessingLevel();
    ASSERT_TRUE(readUntil(video, [&] { return video.hasFrame() && video.getDuration() >= 0.8; }));
    // The clock runs two frames per shown frame: the display falls behind.
    // (Steps stay below the decoded length, which a stall would skip.)
    bool postProcessingLowered = false;
    while (now < 6000) {
        now += 200;
        video.readFrame();
        // Frame n may not appear before n * 100 ms. While no frame is shown the number is -1,
        // which passes.
        ASSERT_LE(video.getFrameNumber() * 100, static_cast<int64_t>(now.load())) << "shown early";
        postProcessingLowered |= video.getPostProcessingLevel() < fullPostProcessing;
    }
    ASSERT_TRUE(readUntil(video, [&] { return video.isAtEnd(); }));
    EXPECT_GT(video.getDroppedFrames(), 0);
    // Where the codec offers no post-processing the level starts at 0 and cannot be lowered, so
    // lowering is expected only from a level above 0.
    EXPECT_EQ(postProcessingLowered, fullPostProcessing > 0);
    EXPECT_TRUE(looksLike(centre(video), video.getFrameNumber() % 2 ? kGreen : kBlue));
}

TEST_F(KVideoTest, AlphaVideoSuppliesTheAlphaOfEachFrame)
{
    // Declared before the video that is given its address, so it is destroyed after it. Its luma
    // becomes alpha: 126 gives (126 - 16) * 255 / 219 = 128, 235 gives 255 and 16 gives 0.
    KVideo mask;
    ASSERT_TRUE(mask.openVideo(movie("mask.ogv", frames({ { 126, 128, 128 }, { 235, 128, 128 }, { 16, 128, 128 } })).c_str(),
                               false, nullptr, nullptr, false, false));
    KVideo video;
    ASSERT_TRUE(video.openVideo(movie("colour.ogv", frames({ kRed, kGreen, kBlue })).c_str(), false, &mask, nullptr,
                                false, false));
    // A mask frame that is not decoded yet when its frame is due adds no alpha.
    ASSERT_TRUE(k3test::waitFor([&] { return mask.getDecodedFrames() >= 3; }));
    const struct {
        uint64_t milliseconds;
        MovieColour colour;
        uint32_t alpha;
    } steps[] = { { 0, kRed, 128 }, { 100, kGreen, 255 }, { 200, kBlue, 0 } };
    for (size_t i = 0; i < 3; i++) {
        now = steps[i].milliseconds;
        ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == static_cast<int64_t>(i); }));
        EXPECT_TRUE(looksLike(centre(video), steps[i].colour, steps[i].alpha)) << i;
    }
}

TEST_F(KVideoTest, OpeningChecksTheExtensionAndTheHeaders)
{
    const std::string logPath = folder.file("log.txt");
    openLogFile(logPath.c_str(), "Test", "1", false);
    std::vector<uint8_t> good = k3test::encodeMovie(frames({ kRed }));
    k3test::writeBinaryFile(folder.file("clip.avi"), good);
    k3test::MovieRecipe damaged = frames({ kRed });
    damaged.damagedVideoHeader = true;
    movie("damaged.ogv", damaged);
    // Cut after the first page: the stream is found, its other headers never come.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
    k3test::writeBinaryFile(folder.file("cut.ogv"), cut);
    k3test::writeBinaryFile(folder.file("sound.ogg"),
                            k3test::encodeVorbis(k3test::makeTone(4000, 1, 22050, 440, 8000), 1, 22050));

    // One object takes all the opens in turn, so a failure has to leave it fit for the next:
    // sound.ogg opens after eight failures.
    KVideo video;
    EXPECT_FALSE(video.openVideo("clip.avi", false, nullptr, nullptr, false, false));
    EXPECT_FALSE(video.openVideo("missing.ogv", false, nullptr, nullptr, false, false));
    EXPECT_FALSE(video.openVideo("damaged.ogv", false, nullptr, nullptr, false, false));
    EXPECT_FALSE(video.openVideo("cut.ogv", true, nullptr, nullptr, false, false));
    // A header's picture size is a claim: beyond 16384 a side, or beyond
    // what the whole video may take, the open fails before anything is
    // allocated for it.
    for (int side : { 8192, 16384, 16400, 1048560 }) {
        k3test::MovieRecipe huge = frames({ kRed });
        huge.claimedSide = side;
        movie("huge.ogv", huge);
        EXPECT_FALSE(video.openVideo("huge.ogv", false, nullptr, nullptr, false, false)) << side;
    }
    // Neither stream usable (its audio is not wanted without a sound): opens, plays nothing.
    EXPECT_TRUE(video.openVideo("sound.ogg", false, nullptr, nullptr, false, false));
    video.readFrame();
    EXPECT_TRUE(video.isAtEnd());
    EXPECT_FALSE(video.hasFrame());
    closeLogFile();

    std::string log = k3test::readTextFile(logPath);
    EXPECT_NE(log.find("KVideo: damaged.ogv: error parsing Theora stream headers; corrupt stream?"), std::string::npos);
    EXPECT_NE(log.find("KVideo: cut.ogv: end of file while searching for codec headers, ERROR"), std::string::npos);
    EXPECT_NE(log.find("KVideo: sound.ogg: no video stream found, WARNING"), std::string::npos);
    for (const char* side : { "8192", "16384", "1048560" })
        EXPECT_NE(log.find(std::string("KVideo: huge.ogv: picture of ") + side + "x" + side + " is too large, ERROR"),
                  std::string::npos)
            << side;
    // A refused extension leaves no line in the log, though the file held a valid movie.
    EXPECT_EQ(log.find("clip.avi"), std::string::npos);
}

// Adds a mixer that moves only when the test calls it. It is switched after the base fixture is up
// and back before that is taken down; left manual, it would stand still for later tests that do
// not drive it.
class KVideoSoundTest : public KVideoTest {
protected:
    void SetUp() override
    {
        KVideoTest::SetUp();
        platform::testing::driveMixerManually(true);
    }
    void TearDown() override
    {
        platform::testing::driveMixerManually(false);
        KVideoTest::TearDown();
    }
};

TEST_F(KVideoSoundTest, SoundOfTheMoviePlaysThroughACallbackStream)
{
    k3test::MovieRecipe recipe = frames({ kRed, kGreen });
    recipe.sound = k3test::makeTone(22050 * 4, 1, 22050, 441.0, 8000.0);
    // Declared before the video that plays through it, so it outlives the video.
    KSound sound;
    KVideo video;
    ASSERT_TRUE(video.openVideo(movie("talking.ogv", recipe).c_str(), false, nullptr, &sound, false, false));
    ASSERT_TRUE(readUntil(video, [&] { return sound.isPlaying(); }));
    double energy = 0.0;
    // From here on frames names this counter and hides the fixture's helper of the same name.
    size_t frames = 0;
    for (int piece = 0; piece < 20; piece++) {
        std::vector<int16_t> out(2 * 2048);
        platform::testing::mixFrames(out.data(), 2048);
        // The test mixes as fast as it can call the mixer: the stream takes
        // its next piece once the decoder has caught up, as the mixer's own
        // pace lets it in the game. Otherwise a busy machine starves the
        // decoder and the missing sound plays as silence.
        ASSERT_TRUE(k3test::waitFor([&] {
            return video.getQueuedAudioBuffers() == KVideo::kAudioBuffers || video.isDecodingDone();
        }));
        KSound::serviceStreams();
        video.readFrame();
        for (size_t i = 0; i < out.size(); i += 2) {
            ASSERT_EQ(out[i], out[i + 1]) << "mono plays in both channels";
            energy += static_cast<double>(out[i]) * out[i];
            frames++;
        }
    }
    // A sine of amplitude 8000 has a root mean square of about 5657.
    EXPECT_NEAR(std::sqrt(energy / frames), 5657 * std::pow(10.0, -12 / 2000.0), 400);
    // The sound's position is the clock: the system clock never moved.
    ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == 1; }));
    EXPECT_TRUE(looksLike(centre(video), kGreen));
    video.closeVideo();
    EXPECT_FALSE(sound.isPlaying());
}

TEST_F(KVideoSoundTest, FrameRateBelowOnePerSecondOpensWithSound)
{
    // Half a frame a second, so frame 1 is due at 2000 ms. Cut to whole frames a second, this rate
    // would be 0.
    k3test::MovieRecipe recipe = frames({ kRed, kGreen }, 1, 2);
    recipe.sound = k3test::makeTone(22050, 1, 22050, 441.0, 8000.0);
    KSound sound;
    KVideo video;
    ASSERT_TRUE(video.openVideo(movie("slow.ogv", recipe).c_str(), false, nullptr, &sound, false, false));
    ASSERT_TRUE(readUntil(video, [&] { return video.hasFrame(); }));
    EXPECT_TRUE(looksLike(centre(video), kRed));
    // Small steps keep the clock from jumping past what is decoded, which would count as a stall.
    // The mixer is not run here, so it is this clock that brings frame 1.
    for (uint64_t t = 0; t <= 2000; t += 50) {
        now = t;
        video.readFrame();
    }
    ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == 1; }));
    EXPECT_TRUE(looksLike(centre(video), kGreen));
}

// The frames become a picture of the window's renderer: drawn on the
// Direct3D 9 software device, the screen shows the frame's colour, and the
// next frame replaces it in the same picture.
TEST_F(KVideoTest, FramesArePicturesOfTheRenderer)
{
    k3test::RenderWindow window;
    ASSERT_TRUE(window.open(k3test::kRendererDirect3D9, 64, 64));
    KVideo video;
    ASSERT_TRUE(video.openVideo(movie("drawn.ogv", frames({ kRed, kGreen })).c_str(), false, nullptr, nullptr, false,
                                false));
    EXPECT_EQ(video.getPicture(), nullptr);
    ASSERT_TRUE(readUntil(video, [&] { return video.hasFrame(); }));
    KGraphic* picture = video.getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 32.0f);
    EXPECT_EQ(picture->getHeight(), 32.0f);

    for (MovieColour colour : { kRed, kGreen }) {
        // The 32 x 32 picture goes to (16, 16) and covers pixels 16 to 47: (32, 32) is its middle,
        // (16, 47) its bottom-left corner and (15, 15) the black just outside.
        picture->copyRegion(0, 0, 32, 32, 16, 16, false, false);
        std::vector<uint32_t> frame = window.capture();
        ASSERT_FALSE(frame.empty());
        EXPECT_TRUE(looksLike(window.pixel(frame, 32, 32), colour));
        EXPECT_TRUE(looksLike(window.pixel(frame, 16, 47), colour));
        EXPECT_EQ(window.pixel(frame, 15, 15), 0xFF000000u);
        // After the red pass this brings up frame 1 for the green one. In the second pass that
        // frame is already there and the wait ends at once.
        now = 100;
        ASSERT_TRUE(readUntil(video, [&] { return video.getFrameNumber() == 1; }));
        EXPECT_EQ(video.getPicture(), picture);
    }
    video.closeVideo();
    EXPECT_EQ(video.getPicture(), nullptr);
}

} // namespace
