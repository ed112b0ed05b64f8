// The OpenGL window on SDL's offscreen driver (real OpenGL through Mesa):
// creation and its log, what it draws read back with glReadPixels, the
// capture, the swap interval and the frame cap, failures and requirements.

#include "engine/graphics/KGLDrawState.h"
#include "engine/image/KImage.h"
#include "engine/system/KLog.h"
#include "engine/window/KWindowGL.h"
#include "platform/gl/Wgl.h"
#include "platform/system/SystemClock.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace w32 = platform::win32;
namespace wgl = platform::gl;

namespace {

using Pixel = std::array<int, 4>;

// Window pixel (x, y counted from the top of the game area, as the game
// counts), read from the current drawing buffer.
Pixel readPixel(int x, int y, int windowHeight)
{
    unsigned char rgba[4] = {};
    // The setting stays on the context after the call, so later reads in the same test also pack
    // their rows without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom, so the row is turned over: y 0 in a window 60 high reads
    // row 59, and y 59 reads row 0.
    glReadPixels(x, windowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return { rgba[0], rgba[1], rgba[2], rgba[3] };
}

// The whole window, rows from the top.
std::vector<Pixel> readAll(int width, int height)
{
    // With four bytes a pixel each row is a multiple of 4 long, so OpenGL's default pack alignment
    // of 4 adds no padding, whatever the width.
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<Pixel> out;
    // The last OpenGL row is the top one. Walking the rows backwards puts the top-left pixel at
    // index 0 and pixel (x, y) at y * width + x, the order in which a decoded image is compared.
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++) {
            const unsigned char* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
            out.push_back({ p[0], p[1], p[2], p[3] });
        }
    return out;
}

// The back end's lines of the log of one test, without the time stamps.
class LoggedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lines logged before (by earlier tests) wait in the early buffer:
        // they go to a file of their own.
        openLogFile(dir.file("earlier.txt").c_str(), "t", "v", false);
        // Closing and opening again moves the log to a new file, so that the line counts in the
        // tests cover only what their own window wrote.
        closeLogFile();
        logPath = dir.file("log.txt");
        openLogFile(logPath.c_str(), "t", "v", false);
    }
    void TearDown() override
    {
        closeLogFile();
        // Failing calls and missing entry points are set outside any window and outlast the test
        // that set them. They are emptied here, also after a failed assertion, or the next test's
        // window would not open.
        wgl::testing::setFailingCalls({});
        wgl::testing::setMissingEntryPoints({});
    }
    // Returns the lines written since the last call. The log is closed before it is read, and a
    // new file is opened afterwards, so a call whose result is dropped serves to forget what was
    // logged so far.
    std::vector<std::string> logLines()
    {
        closeLogFile();
        std::vector<std::string> lines;
        std::istringstream in(k3test::readTextFile(logPath));
        // The first 10 characters of a line are the time stamp. The length test comes first
        // because substr(10) throws on a shorter line.
        for (std::string line; std::getline(in, line);)
            if (line.size() > 10 && startsWith(line.substr(10), "OpenGL: "))
                lines.push_back(line.substr(10));
        // The counter goes up before use, so the files are log.txt, log1.txt, log2.txt and so on,
        // and no earlier log is reopened.
        logPath = dir.file("log" + std::to_string(++logCount) + ".txt");
        openLogFile(logPath.c_str(), "t", "v", false);
        return lines;
    }
    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    static bool startsWith(const std::string& text, const std::string& prefix)
    {
        // compare cuts the range to the text's length, so a text shorter than the prefix gives
        // false and does not throw.
        return text.compare(0, prefix.size(), prefix) == 0;
    }

    k3test::TempDir dir;
    std::string logPath;
    int logCount = 0;
};

using WindowGL = LoggedTest;

TEST_F(WindowGL, CreationLogsItsStepsAndTheProbe)
{
    {
        // The window lives in a block of its own: its destructor has to run before logLines, since
        // the last expected line, "cleaned up", is written when it goes.
        KWindowGL window(false);
        ASSERT_TRUE(window.openWindow(320, 240, -1, true, "OpenGL test", 0));
        EXPECT_EQ(window.getDepth(), 32);
        EXPECT_EQ(window.getTotalVideoMemoryKB(), -1);
        EXPECT_EQ(window.getAvailableTextureMemoryKB(), 0);
        int width = 0, height = 0;
        window.getMaxTextureSize(&width, &height);
        EXPECT_GE(width, 1024);
        EXPECT_EQ(width, height);
        // Mesa offers everything the pictures use; render targets are
        // framebuffer objects behind the pixel-buffer calls.
        const KGLExtensions& found = window.extensions();
        EXPECT_TRUE(found.nonSquareTextures && found.multitexture && found.renderTargets
                    && found.vertexBufferObjects && found.swapControl);
        EXPECT_EQ(found.edgeClamp, 2);
        EXPECT_TRUE(currentGLExtensions().renderTargets);
    }
    std::vector<std::string> lines = logLines();
    // An assertion rather than an expectation, because the lines below are reached by index and a
    // short log would be read past its end. On a mismatch the whole log is printed.
    ASSERT_EQ(lines.size(), 13u) << joined(lines);
    EXPECT_EQ(lines[0], "OpenGL: creating 320x240 game window (windowed mode)");
    EXPECT_EQ(lines[1], "OpenGL: game window successfully created, actual size is 320x240");
    // Version, adapter and memory or feature details depend on the driver, so only the fixed start
    // of these lines is compared.
    EXPECT_TRUE(startsWith(lines[2], "OpenGL: system supports version ")) << lines[2];
    EXPECT_TRUE(startsWith(lines[3], "OpenGL: display adapter is '")) << lines[3];
    EXPECT_TRUE(startsWith(lines[4], "OpenGL: display adapter supports ")) << lines[4];
    EXPECT_EQ(lines[5], "OpenGL: non-square textures are supported");
    EXPECT_EQ(lines[6], "OpenGL: wait for vertical blank is supported");
    EXPECT_EQ(lines[7], "OpenGL: multitexturing is supported");
    EXPECT_EQ(lines[8], "OpenGL: clamp to edge is supported");
    EXPECT_EQ(lines[9], "OpenGL: render targets are supported");
    EXPECT_EQ(lines[10], "OpenGL: VBOs are supported");
    // Only the start is fixed, so the test passes whether or not the driver has pixel shaders.
    EXPECT_TRUE(startsWith(lines[11], "OpenGL: pixel shaders are ")) << lines[11];
    EXPECT_EQ(lines[12], "OpenGL: cleaned up");
}

TEST_F(WindowGL, EachFailingContextStepIsLoggedAndReleasesEverything)
{
    const char* steps[] = { "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext", "wglMakeCurrent" };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        // One step fails in each pass. The list given here has to take the place of the previous
        // one, as the log must name this step and not an earlier one.
        wgl::testing::setFailingCalls({ step });
        KWindowGL window(false);
        EXPECT_FALSE(window.openWindow(200, 100, -1, true, "failing", 0));
        // The window object still exists here, so it is openWindow itself that must have let go of
        // the window, not the destructor.
        EXPECT_EQ(window.getWindowHandle(), nullptr);
        std::vector<std::string> lines = logLines();
        // The creation line, the error and the clean-up. The destructor runs after this log was
        // taken, so a second clean-up line from it would make the next pass count four.
        ASSERT_EQ(lines.size(), 3u) << joined(lines);
        EXPECT_EQ(lines[1], std::string("OpenGL: ") + step + " ERROR");
        EXPECT_EQ(lines[2], "OpenGL: cleaned up");
    }
    // The same window object opens once the driver works again.
    wgl::testing::setFailingCalls({});
    KWindowGL window(false);
    EXPECT_TRUE(window.openWindow(200, 100, -1, true, "works", 0));
}

TEST_F(WindowGL, RequirementsTextureSizeAndRenderTargets)
{
    {
        KWindowGL window(false);
        // 1 << 20 is 1048576, the size named in the log line below. It is far above what a driver
        // offers, so opening has to fail.
        window.setRequirements(1 << 20, 0, false);
        EXPECT_FALSE(window.openWindow(200, 100, -1, true, "big", 0));
    }
    std::vector<std::string> lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "OpenGL: minimum requirement of 1048576x1048576 textures not met, ERROR"),
              lines.end());
    {
        KWindowGL window(false);
        window.setRequirements(512, 0, true);
        EXPECT_TRUE(window.openWindow(200, 100, -1, true, "targets", 0));
    }
    // Drops the lines of the window that opened, so the search below sees only those of the
    // failing one.
    logLines();
    {
        // Without the pixel-buffer calls no target can be made.
        wgl::testing::setMissingEntryPoints({ "wglCreatePbufferARB" });
        KWindowGL window(false);
        // The same requirements as for the window that opened above. Only the missing entry point
        // differs, so it alone accounts for the failure.
        window.setRequirements(512, 0, true);
        EXPECT_FALSE(window.openWindow(200, 100, -1, true, "no targets", 0));
    }
    lines = logLines();
    // Other lines come before this one, so the block is found by its first line and the rest is
    // checked relative to it.
    auto at = std::find(lines.begin(), lines.end(), "OpenGL: render target test failed");
    ASSERT_NE(at, lines.end());
    // Makes sure that at[1] to at[3] exist before they are read.
    ASSERT_GE(lines.end() - at, 4);
    EXPECT_TRUE(startsWith(at[1], "OpenGL: GL extensions: GL_")) << at[1];
    EXPECT_TRUE(startsWith(at[2], "OpenGL: WGL extensions: WGL_")) << at[2];
    EXPECT_EQ(at[3], "OpenGL: minimum requirement of render targets support not met, ERROR");
}

TEST_F(WindowGL, AccelerationTestLeavesNoTraceAndKeepsTheContext)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(64, 48, -1, true, "accel", 0));
    // Empties the log so that the check below covers the acceleration test alone and not the
    // window's creation.
    logLines();
    // llvmpipe renders in software but is not the renderer that says so.
    EXPECT_TRUE(window.isHardwareAccelerated());
    // Asked a second time, so that anything the first call left behind would show in the answer or
    // in the log.
    EXPECT_TRUE(window.isHardwareAccelerated());
    EXPECT_TRUE(logLines().empty());
    // The window's own context has to be current again, or the drawing below would go elsewhere.
    EXPECT_EQ(wgl::wglGetCurrentContext(), window.getRenderingContext());
    window.setClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    window.setViewTransform(0, 0, 0, 1, true);
    EXPECT_EQ(readPixel(10, 10, 48), (Pixel { 0, 255, 0, 255 }));
}

TEST_F(WindowGL, ClearsFillsAndClipsReadBack)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(80, 60, -1, true, "draw", 0));
    window.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    window.setViewTransform(0, 0, 0, 1, true);
    // The true at the end of setViewTransform has cleared the window to the clear colour. Two
    // opposite corners show that the clear reaches the edges.
    EXPECT_EQ(readPixel(0, 0, 60), (Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(readPixel(79, 59, 60), (Pixel { 0, 0, 255, 255 }));

    // Game coordinates run down from the top-left corner.
    fillWindowRect(10, 5, 20, 15, 1, 0, 0, 1);
    // The right and bottom edges are not part of the rectangle: from 10 to 20 the last filled
    // column is 19, and from 5 to 15 the last row is 14. The four reads sit on both sides of those
    // limits.
    EXPECT_EQ(readPixel(10, 5, 60), (Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(readPixel(19, 14, 60), (Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(readPixel(20, 15, 60), (Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(readPixel(9, 4, 60), (Pixel { 0, 0, 255, 255 }));
    // Nothing for a transparent fill.
    fillWindowRect(0, 0, 80, 60, 1, 1, 1, 0);
    EXPECT_EQ(readPixel(40, 40, 60), (Pixel { 0, 0, 255, 255 }));

    // A clip keeps a fill inside it; switching it off lets the next one out.
    window.setClipRect(true, 40, 30, 80, 60);
    // The fill covers the whole window, so only the clip can stop it. Pixel (40, 30) is the first
    // inside it, and (39, 29) keeps the blue of the clear.
    fillWindowRect(0, 0, 80, 60, 1, 1, 0, 1);
    EXPECT_EQ(readPixel(40, 30, 60), (Pixel { 255, 255, 0, 255 }));
    EXPECT_EQ(readPixel(39, 29, 60), (Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(readPixel(15, 10, 60), (Pixel { 255, 0, 0, 255 }));
    // With false the coordinates do not count: taken as a clip, four zeros would hide everything,
    // yet the next fill reaches (15, 10).
    window.setClipRect(false, 0, 0, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    fillWindowRect(0, 0, 80, 60, 0, 1, 0, 1);
    EXPECT_EQ(readPixel(15, 10, 60), (Pixel { 0, 255, 0, 255 }));

    // Brightness below 1 darkens the frame at the flip.
    window.setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    window.setViewTransform(0, 0, 0, 1, true);
    window.setBrightness(0.5f);
    window.flipBackBuffer(false);
    // Read after the flip, so the test relies on the drawing buffer keeping its picture, which
    // OpenGL does not promise in general. White at half brightness is 255 * 0.5 = 127.5, hence 128
    // with a tolerance of 1.
    Pixel dimmed = readPixel(40, 30, 60);
    EXPECT_NEAR(dimmed[0], 128, 1);
    EXPECT_NEAR(dimmed[2], 128, 1);
}

TEST_F(WindowGL, ScissorBoxOfAClipOnAnUncorrectedWindow)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(800, 600, -1, true, "clip", 0));
    struct Case {
        float x1, y1, x2, y2;
        // As OpenGL keeps it: x, y of the lower edge counted from the bottom, width, height. A
        // clip from y 100 to 700 is first cut to 600, giving y 600 - 600 = 0 and height 600 - 100
        // = 500. The inverted one gets y 600 - 100 = 500 and no size.
        std::array<GLint, 4> box;
    } cases[] = {
        { 0, 0, 400, 300, { 0, 300, 400, 300 } },
        { -50, 100, 900, 700, { 0, 0, 800, 500 } },   // clamped to the view
        { 300, 200, 100, 100, { 300, 500, 0, 0 } },   // inverted: clips everything
        { NAN, 100, 400, 300, { 0, 600, 0, 0 } },     // not a number: clips everything
        { -INFINITY, -INFINITY, INFINITY, INFINITY, { 0, 0, 800, 600 } },
    };
    for (const Case& c : cases) {
        window.setClipRect(true, c.x1, c.y1, c.x2, c.y2);
        std::array<GLint, 4> box {};
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        EXPECT_EQ(box, c.box);
        // The scissor test must stay on for an empty box too. An empty box hides everything, while
        // a disabled test would let everything through.
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    }
    // Setting the view switches a clip off.
    window.setViewTransform(0, 0, 0, 1, false);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(WindowGL, ViewTransformTurnsAndZoomsAboutTheCentre)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(100, 100, -1, true, "view", 0));
    window.setClearColor(0, 0, 0, 1);
    // Zoom 2 about the centre: a 10 x 10 square at (45, 45) covers 40..60.
    window.setViewTransform(0, 0, 0, 2, true);
    // A point moves to 50 + (p - 50) * 2, so 45 becomes 40 and 55 becomes 60. The reads at 41, 58
    // and 38 keep a pixel or more away from the edges.
    fillWindowRect(45, 45, 55, 55, 1, 1, 1, 1);
    EXPECT_EQ(readPixel(41, 41, 100)[0], 255);
    EXPECT_EQ(readPixel(58, 58, 100)[0], 255);
    EXPECT_EQ(readPixel(38, 50, 100)[0], 0);
    // A shift of (10, 0) moves everything right.
    window.setViewTransform(10, 0, 0, 1, true);
    // The square lands on columns 10 to 19, so column 12 is white and column 5 stays black.
    fillWindowRect(0, 0, 10, 10, 1, 1, 1, 1);
    EXPECT_EQ(readPixel(12, 5, 100)[0], 255);
    EXPECT_EQ(readPixel(5, 5, 100)[0], 0);
    // A half turn puts the top-left corner at the bottom right.
    window.setViewTransform(0, 0, 180, 1, true);
    // About the centre (50, 50) a point p goes to 100 - p, so 0 to 10 becomes 90 to 100 on both
    // axes.
    fillWindowRect(0, 0, 10, 10, 1, 1, 1, 1);
    EXPECT_EQ(readPixel(95, 95, 100)[0], 255);
    EXPECT_EQ(readPixel(5, 5, 100)[0], 0);
}

TEST_F(WindowGL, TransformMatrixKindsAndResults)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(64, 64, -1, true, "matrices", 0));
    KMatrix m;
    m.identity();
    // The x translation. It arrives as element 12 of the array that OpenGL returns.
    m.m[3][0] = 5.0f;
    // In the four calls of this test the result is the kind less 2: -2, -1, 0 and 5. A negative
    // result is therefore no failure.
    EXPECT_EQ(window.setTransformMatrix(0, &m), -2);
    EXPECT_EQ(window.setTransformMatrix(1, &m), -1);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Kinds 0 and 1 both act on the projection, and 5 + 5 gives 10 only if kind 0 leaves nothing
    // of the projection set up at opening and kind 1 adds to it.
    EXPECT_FLOAT_EQ(projection[12], 10.0f); // the two translations, one after the other
    EXPECT_EQ(window.setTransformMatrix(2, &m), 0);
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[12], 5.0f);
    EXPECT_EQ(window.setTransformMatrix(7, &m), 5);
}

// A capture of an odd-width window: rows of 3 x width bytes that are not a
// multiple of 4 must not run over, and the file decodes to what was drawn.
TEST_F(WindowGL, CaptureDecodesBackToTheDrawnPixels)
{
    // Rows of three bytes a pixel are 303, 294 and 192 bytes long, which leaves 3, 2 and 0 over a
    // multiple of 4. With padding they would take 304, 296 and 192.
    for (int width : { 101, 98, 64 }) {
        SCOPED_TRACE(width);
        const int height = 37;
        KWindowGL window(false);
        ASSERT_TRUE(window.openWindow(width, height, -1, true, "capture", 0));
        window.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        window.setViewTransform(0, 0, 0, 1, true);
        fillWindowRect(0, 0, 7, 5, 1, 0, 0, 1);                                   // top left: red
        fillWindowRect(static_cast<float>(width - 3), static_cast<float>(height - 2), static_cast<float>(width),
                       static_cast<float>(height), 0, 1, 0, 1);                  // bottom right: green
        // One pixel wide, so a row shifted by a single pixel shows. Its channels are 51, 102 and
        // 153, all different, so swapped channels show as well.
        fillWindowRect(20, 10, 21, 30, 0.2f, 0.4f, 0.6f, 1);                      // a thin column
        // Read before the capture, so the expected pixels owe nothing to saveBackBuffer. readAll
        // also leaves the pack alignment alone, whereas readPixel would set it to 1 and could hide
        // a padding error in the capture.
        std::vector<Pixel> expected = readAll(width, height);

        std::string path = dir.file("shot" + std::to_string(width) + ".png");
        ASSERT_TRUE(window.saveBackBuffer(path.c_str(), K_IMAGE_PNG, 0, 0));
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a vector.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        KImage image;
        ASSERT_TRUE(image.decodeImage(K_IMAGE_PNG, bytes.data(), static_cast<uint32_t>(bytes.size())));
        ASSERT_EQ(image.getWidth(), width);
        ASSERT_EQ(image.getHeight(), height);
        const uint32_t* pixels = image.getPixels();
        int mismatches = 0;
        for (int i = 0; i < width * height; i++) {
            uint32_t word = pixels[i];
            // Red is in the lowest byte and alpha in the highest, so the word 0xFF0000FF becomes {
            // 255, 0, 0, 255 }.
            Pixel got { static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                        static_cast<int>((word >> 16) & 0xFF), static_cast<int>(word >> 24) };
            // The comparison adds 0 or 1, so a broken capture gives one failure with a count
            // instead of thousands of messages.
            mismatches += got != expected[static_cast<size_t>(i)];
        }
        EXPECT_EQ(mismatches, 0);
        // Checks the drawing itself. If nothing had been drawn, the capture and the expected
        // pixels would both be black and still agree. Red first and green last also prove that the
        // rows run from the top.
        EXPECT_EQ(expected[0], (Pixel { 255, 0, 0, 255 }));
        EXPECT_EQ(expected[static_cast<size_t>(width * height - 1)], (Pixel { 0, 255, 0, 255 }));
    }
}

TEST_F(WindowGL, CaptureIsScaledAndReportsAFileItCannotWrite)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(90, 60, -1, true, "capture", 0));
    std::string path = dir.file("small.png");
    // Half of 90 x 60. The other captures pass 0 for both sizes and come out as large as the
    // window.
    ASSERT_TRUE(window.saveBackBuffer(path.c_str(), K_IMAGE_PNG, 45, 30));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KImage image;
    ASSERT_TRUE(image.decodeImage(K_IMAGE_PNG, bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(image.getWidth(), 45);
    EXPECT_EQ(image.getHeight(), 30);

    // Drops the creation lines, so that exactly the two errors remain to be counted.
    logLines();
    std::string nowhere = dir.file("missing/folder/shot.png");
    EXPECT_FALSE(window.saveBackBuffer(nowhere.c_str(), K_IMAGE_PNG, 0, 0));
    // This path could be written; it is the format 77 that has no encoder, so the failure comes
    // from encoding and not from the file.
    EXPECT_FALSE(window.saveBackBuffer(dir.file("shot.xyz").c_str(), 77, 0, 0));
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 2u) << joined(lines);
    EXPECT_EQ(lines[0], "OpenGL: cannot write " + nowhere + " for saveBackBuffer, ERROR");
    EXPECT_EQ(lines[1], "OpenGL: failed to encode image in format 77 for saveBackBuffer");
}

// A clock that moves only when a frame works or the cap sleeps.
class FakeTimeGL : public LoggedTest {
protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        // Both hooks hold a pointer to this fixture, so TearDown has to remove them before the
        // fixture is gone.
        platform::testing::setMonotonicClock([this] { return now; });
        // A sleep returns at once and moves the clock on by the time asked for, so the test takes
        // no real time and the waits can be added up exactly.
        w32::testing::setSleeper([this](w32::DWORD ms) { now += ms; });
    }
    void TearDown() override
    {
        platform::testing::setMonotonicClock(nullptr);
        w32::testing::setSleeper(nullptr);
        LoggedTest::TearDown();
    }
    // In milliseconds, the unit of the sleeper.
    uint64_t now = 7000000;
};

TEST_F(FakeTimeGL, SwapIntervalFollowsTheSignOfTheCapAndTheCapPacesFlips)
{
    KWindowGL window(false);
    window.setMaxFrameRate(-1); // before opening: applied at creation
    ASSERT_TRUE(window.openWindow(64, 48, -1, true, "pacing", 0));
    // The sign decides: a negative cap turns the wait for vertical blank off, while 0 and positive
    // caps leave it on.
    EXPECT_EQ(wgl::testing::lastSwapInterval(), 0);
    window.setMaxFrameRate(0);
    EXPECT_EQ(wgl::testing::lastSwapInterval(), 1);
    window.setMaxFrameRate(25);
    EXPECT_EQ(wgl::testing::lastSwapInterval(), 1);

    std::vector<uint64_t> flips;
    // A cap of 25 frames a second allows one flip every 1000 / 25 = 40 ms. Each frame works for 3
    // ms, so the cap has to sleep the other 37.
    for (int frame = 0; frame < 41; frame++) {
        now += 3;
        window.flipBackBuffer(false);
        flips.push_back(now);
    }
    for (size_t i = 1; i < flips.size(); i++)
        EXPECT_GE(flips[i] - flips[i - 1], 40u);
    // From flips[1] to flips[40] there are 39 intervals, together exactly 1560 ms, so no rounding
    // piles up. The interval after the very first flip is held only to the lower bound above.
    EXPECT_EQ(flips.back() - flips[1], 39u * 40u);
    EXPECT_NEAR(window.getFrameTime(), 40.0, 0.01);

    // Unsynchronised and uncapped: no waiting.
    window.setMaxFrameRate(-1);
    EXPECT_EQ(wgl::testing::lastSwapInterval(), 0);
    uint64_t before = now;
    for (int frame = 0; frame < 5; frame++)
        window.flipBackBuffer(false);
    // These frames do no work, so only a sleep could have moved the clock.
    EXPECT_EQ(now, before);
}

TEST_F(WindowGL, FullScreenSwitchesTheModeAndBack)
{
    // The desktop size is kept outside the window and has to be put back at the end, or later
    // tests would see this screen.
    w32::testing::setDesktopSize(1024, 768);
    int depth = 0;
    {
        KWindowGL window(false);
        // Asked for while windowed, but it takes effect only in full screen: the checks below find
        // it on after the switch and off again on the way back.
        window.setAspectCorrection(true);
        ASSERT_TRUE(window.openWindow(800, 600, -1, true, "switch", 0));
        depth = window.getDepth();
        logLines();
        EXPECT_TRUE(window.toggleFullScreen(true));
        // Asking for the mode already in use succeeds and does nothing. A second switch would add
        // lines to the exact list compared at the end.
        EXPECT_TRUE(window.toggleFullScreen(true));
        EXPECT_TRUE(w32::testing::lastDisplayChange().active);
        EXPECT_EQ(window.getModeWidth(), 1024);
        EXPECT_EQ(window.getActualWindowWidth(), 1023);
        EXPECT_TRUE(window.isAspectCorrected());
        EXPECT_TRUE(window.toggleFullScreen(false));
        EXPECT_FALSE(w32::testing::lastDisplayChange().active);
        EXPECT_EQ(window.getActualWindowWidth(), 800);
        EXPECT_FALSE(window.isAspectCorrected());
    }
    w32::testing::setDesktopSize(0, 0);
    std::vector<std::string> lines = logLines();
    std::vector<std::string> switching;
    // "toggl" matches both "toggling" and "toggled" and leaves out the other lines, such as the
    // clean-up.
    for (const std::string& line : lines)
        if (line.find("toggl") != std::string::npos)
            switching.push_back(line);
    EXPECT_EQ(switching, (std::vector<std::string> { "OpenGL: toggling display mode to fullscreen",
                                                     "OpenGL: toggled to fullscreen mode, 1024x768x" + std::to_string(depth),
                                                     "OpenGL: toggling to windowed mode" }));
}

} // namespace

namespace {

// Window pixel counted from the top of the whole drawable.
Pixel drawablePixel(int x, int y, int drawableHeight)
{
    unsigned char rgba[4] = {};
    // Takes the height of the whole drawable, not of the game area, so the bars can be read too:
    // row 30 of 768 is OpenGL row 737.
    glReadPixels(x, drawableHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return { rgba[0], rgba[1], rgba[2], rgba[3] };
}

TEST_F(WindowGL, CorrectedFullScreenDrawsBarsAroundTheGameArea)
{
    // A 640 x 400 game on a 1024 x 768 screen: narrow, scale 1.6, the game
    // area 1024 x 640 at y 64.
    w32::testing::setDesktopSize(1024, 768);
    {
        KWindowGL window(false);
        window.setAspectCorrection(true);
        ASSERT_TRUE(window.openWindow(640, 400, -1, false, "bars", 0));
        ASSERT_TRUE(window.isAspectCorrected());
        int x = 0, y = 0, width = 0, height = 0;
        window.getGameViewport(&x, &y, &width, &height);
        // The scale is the smaller of 1024 / 640 = 1.6 and 768 / 400 = 1.92. The height becomes
        // 400 * 1.6 = 640, and the 128 rows left over are split into two bars of 64.
        EXPECT_EQ((std::array<int, 4> { x, y, width, height }), (std::array<int, 4> { 0, 64, 1024, 640 }));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // OpenGL counts this from the bottom, but the bars are equally high, so it is 64 either
        // way.
        EXPECT_EQ(viewport[1], 64);

        // Everything white, then the game area red: only the bars turn black.
        glDisable(GL_SCISSOR_TEST);
        // glClear obeys the scissor box, so the test was switched off to reach the bars. White is
        // neither the bars' black nor a game colour, so a bar that is not drawn shows up.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        window.setClearColor(1, 0, 0, 1);
        window.setViewTransform(0, 0, 0, 1, true);
        fillWindowRect(0, 0, 10, 10, 0, 0, 1, 1); // game (0, 0) is the area's top left
        window.flipBackBuffer(false);
        // The bars take rows 0 to 63 and 704 to 767; rows 30 and 740 lie well inside them.
        EXPECT_EQ(drawablePixel(512, 30, 768), (Pixel { 0, 0, 0, 255 }));
        EXPECT_EQ(drawablePixel(512, 740, 768), (Pixel { 0, 0, 0, 255 }));
        EXPECT_EQ(drawablePixel(512, 384, 768), (Pixel { 255, 0, 0, 255 }));
        // The 10 x 10 square becomes 16 x 16 on the screen: columns 0 to 15, rows 64 to 79. Column
        // 8 is inside it, and column 20 is already the red game area.
        EXPECT_EQ(drawablePixel(8, 72, 768), (Pixel { 0, 0, 255, 255 }));
        EXPECT_EQ(drawablePixel(20, 72, 768), (Pixel { 255, 0, 0, 255 }));
    }
    w32::testing::setDesktopSize(0, 0);
}

} // namespace

namespace {

TEST_F(WindowGL, WorldMatrixMovesDrawingInGameCoordinates)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(64, 64, -1, true, "world", 0));
    window.setClearColor(0, 0, 0, 1);
    window.setViewTransform(0, 0, 0, 1, true);
    KMatrix shift;
    shift.setTranslation(20.0f, 0.0f, 0.0f);
    window.setWorldMatrix(&shift);
    fillWindowRect(0, 0, 8, 8, 1, 1, 1, 1);
    // The square moves from columns 0 to 7 to columns 20 to 27. The second read shows that it has
    // left its old place.
    EXPECT_EQ(readPixel(24, 4, 64), (Pixel { 255, 255, 255, 255 }));
    EXPECT_EQ(readPixel(4, 4, 64), (Pixel { 0, 0, 0, 255 }));
}

TEST_F(WindowGL, ThreeDimensionalStatesOnAndOff)
{
    KWindowGL window(true);
    ASSERT_TRUE(window.openWindow(64, 64, -1, true, "3d", 0));
    struct Case {
        int cull;
        bool culling;
        GLint front;
    } cases[] = { { 0, false, GL_CCW }, { 1, true, GL_CW }, { 2, true, GL_CCW } };
    for (const Case& c : cases) {
        window.begin3D(true, true, c.cull);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(bool(glIsEnabled(GL_CULL_FACE)), c.culling);
        GLint front = 0;
        glGetIntegerv(GL_FRONT_FACE, &front);
        // With culling off the winding has no effect, so the front face given for cull 0 is only a
        // filler and is not compared.
        if (c.culling) {
            EXPECT_EQ(front, c.front);
        }
        // Starts at the opposite of the expected value, so a query that writes nothing cannot
        // pass.
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_TRUE(mask);
    }
    Light light;
    light.kind = 1;
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = light.diffuse[3] = 1.0f;
    light.direction[2] = 1.0f;
    window.setAmbientLight(0.2f, 0.2f, 0.2f, 1.0f);
    window.setLight(0, &light);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0) && glIsEnabled(GL_LIGHTING));
    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // OpenGL marks a light at infinity by a fourth coordinate of 0; a light with a place would
    // have another value there.
    EXPECT_EQ(position[3], 0.0f); // directional
    // Null switches off this one light; lighting as a whole is checked after end3D.
    window.setLight(0, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    window.end3D();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_CULL_FACE) || glIsEnabled(GL_LIGHTING));
    GLfloat ambient[4] = { 1, 1, 1, 1 };
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // OpenGL's own default is 0.2, the same as the value set above, so 0 can only come from end3D
    // setting it. The array starts at 1 for the same reason as the mask.
    EXPECT_EQ(ambient[0], 0.0f);
}

TEST_F(WindowGL, CloseAndTerminatePostTheQuitMessage)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(64, 64, -1, true, "quit", 0));
    // SendMessageW returns only after the window has handled the message, so the flag can be
    // checked on the next line.
    EXPECT_EQ(w32::SendMessageW(window.getWindowHandle(), w32::WM_CLOSE, 0, 0), 1);
    EXPECT_TRUE(window.isQuitRequested());
    EXPECT_NE(window.getWindowHandle(), nullptr); // closing does not destroy it
    w32::MSG msg;
    bool quitPosted = false;
    // PeekMessageW does not wait, so the loop ends once the queue is empty. It runs on after
    // finding the quit message, or a message left over would count for terminate below.
    while (w32::PeekMessageW(&msg, nullptr, 0, 0, w32::PM_REMOVE))
        quitPosted = quitPosted || msg.message == w32::WM_QUIT;
    EXPECT_TRUE(quitPosted);
    // Cleared so that the next check can pass only if terminate sets the flag itself.
    window.setQuitRequested(false);
    window.terminate();
    EXPECT_TRUE(window.isQuitRequested());
    quitPosted = false;
    while (w32::PeekMessageW(&msg, nullptr, 0, 0, w32::PM_REMOVE))
        quitPosted = quitPosted || msg.message == w32::WM_QUIT;
    EXPECT_TRUE(quitPosted);
}

} // namespace
