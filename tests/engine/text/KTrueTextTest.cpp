/*
 * Tests the TrueType face with a real system font: path lookup, loading, failed loads, and the
 * glyph cache that is rasterised into pages. Setting a height only marks the cache, and the next
 * call that needs glyphs builds it, so tests set a height first and then measure, draw or count
 * pages. The fixture installs a character set of ASCII and Latin-1 before each test, which fixes
 * the glyphs a cache can hold. RecordingTrueText captures quads in place of drawing them, and
 * expectGlyphsInsidePages compares the cached pixels with the glyph boxes.
 */
#include "engine/system/KLog.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/text/KTrueText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kArial = std::string(kSystemFontsFolder) + "arial.ttf";

// Printable ASCII and Latin-1, in UTF-8 (the faces' default encoding here).
void useLatin1Set()
{
    std::string latin1;
    // Codes in this range take two bytes in UTF-8. For 0xE9 the top bits give 0xC0 | 3 = 0xC3 and
    // the low six give 0x80 | 0x29 = 0xA9.
    for (uint32_t code = 0xA0; code <= 0xFF; ++code) {
        latin1.push_back(static_cast<char>(0xC0 | code >> 6));
        latin1.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    const void* strings[] = { latin1.c_str() };
    // A failed ASSERT returns from this helper only, and it needs the helper to return void.
    ASSERT_TRUE(setTextCharacterSet(1, strings, K_ENC_UTF8));
}

class RecordingTrueText : public KTrueText {
public:
    using KTrueText::KTrueText;
    std::vector<KTextQuad> quads;

protected:
    void drawGlyphRun(int32_t, const std::vector<KTextQuad>& run) override
    {
        quads.insert(quads.end(), run.begin(), run.end());
    }
};

// Returns a copy. If the code is not cached, the test is marked as failed but goes on with a
// zeroed glyph. The cache must have been built for the current height before this is called.
KTrueTextGlyph glyphOf(KTrueText& face, int32_t code)
{
    for (const KTrueTextGlyph& glyph : face.getGlyphs())
        if (glyph.code == code)
            return glyph;
    ADD_FAILURE() << "no glyph " << code;
    return {};
}

class KTrueTextTest : public ::testing::Test {
protected:
    void SetUp() override { useLatin1Set(); }
};

TEST_F(KTrueTextTest, SystemArialIsTheLiberationStandIn)
{
    EXPECT_EQ(KFontFile::systemFontPath(kArial.c_str()),
              std::string(kSystemFontsFolder) + "LiberationSans-Regular.ttf");
    // A name that climbs out of the fonts folder, or a path that never was in it, resolves to an
    // empty string.
    EXPECT_EQ(KFontFile::systemFontPath((std::string(kSystemFontsFolder) + "../../x.ttf").c_str()), "");
    EXPECT_EQ(KFontFile::systemFontPath("res/fonts/arial.ttf"), "");

    KTrueText face(kArial.c_str());
    ASSERT_TRUE(face.isLoaded());
    // The face reports the path it was asked for, not the file that stood in for it.
    EXPECT_EQ(face.getPath(), kArial);
    EXPECT_EQ(face.getDefaultEncoding(), K_ENC_UTF8);
    EXPECT_GT(face.getHeight(), 12);
    EXPECT_TRUE(face.hasCharacter(0xE9));
    EXPECT_GT(face.getStringWidth("W", 0, 1, K_ENC_DEFAULT), face.getStringWidth("i", 0, 1, K_ENC_DEFAULT));
}

TEST_F(KTrueTextTest, ContentFontsAreReadThroughTheEngineFiles)
{
    // Content paths are relative to the current folder.
    std::string folder = "k3_text_test_" + std::to_string(getpid());
    // The process id in the name keeps test processes running side by side in one folder apart.
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(KFontFile::systemFontPath(kArial.c_str()), folder + "/font.ttf");
    {
        // The inner scope destroys the face before the folder with its font is removed.
        KTrueText face((folder + "/font.ttf").c_str());
        EXPECT_TRUE(face.isLoaded());
        EXPECT_GT(face.getStringWidth("abc", 0, 1, K_ENC_DEFAULT), 0);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(KTrueTextTest, AFontThatCannotBeReadLeavesAnEmptyFace)
{
    k3test::TempDir dir;
    k3test::writeTextFile(dir.file("bad.ttf"), "not a font");
    // Three ways to fail: no such file, a file that is not a font, and an empty path.
    for (const std::string& path : { std::string("missing/font.ttf"), dir.file("bad.ttf"), std::string() }) {
        RecordingTrueText face(path.c_str());
        EXPECT_FALSE(face.isLoaded()) << path;
        // Setting a height must not bring an unloaded face to life: its line height stays 0 below.
        face.setHeight(20);
        face.drawString("abc", 0, 0, 0, 1, K_ENC_DEFAULT);
        EXPECT_TRUE(face.quads.empty());
        EXPECT_EQ(face.getHeight(), 0);
        EXPECT_FLOAT_EQ(face.getStringWidth("abc", 0, 1, K_ENC_DEFAULT), 0);
        EXPECT_EQ(face.getCharacterIndexAt("abc", 0, 0, 0, 0, 1, true, K_ENC_DEFAULT), -1);
        EXPECT_EQ(face.getParagraphHeight("abc", 0, 100, 0, 0, 0, -1), 0);
    }
}

TEST_F(KTrueTextTest, SetHeightOnlyMarksTheCacheWhichTheFirstUseBuilds)
{
    KTrueText face(kArial.c_str());
    face.setHeight(20);
    EXPECT_TRUE(face.isCacheDirty());
    int32_t height = face.getHeight(); // measuring builds it
    EXPECT_FALSE(face.isCacheDirty());
    EXPECT_GT(face.getPageCount(), 0);
    face.setHeight(20);
    EXPECT_FALSE(face.isCacheDirty()); // the same height keeps the cache
    face.setHeight(30);
    EXPECT_TRUE(face.isCacheDirty());
    EXPECT_GT(face.getHeight(), height);
}

TEST_F(KTrueTextTest, LineHeightAbove19UsesLargerPages)
{
    KTrueText face(kArial.c_str());
    // This font's line heights go 18, 20 at 12 and 13 points.
    bool sawSmall = false, sawLarge = false;
    for (int32_t points = 6; points <= 30; ++points) {
        face.setHeight(points);
        int32_t lineHeight = face.getLineHeight();
        sawSmall |= lineHeight >= 18 && lineHeight <= 19;
        sawLarge |= lineHeight == 20;
        EXPECT_EQ(face.getLayoutPageSize(), lineHeight > 19 ? 512 : 256) << points << " points";
    }
    // Proves that the sweep met line heights on both sides of the limit; otherwise the page size
    // check could pass without testing the edge.
    EXPECT_TRUE(sawSmall && sawLarge);
}

TEST_F(KTrueTextTest, ByteOrderMarkIsIgnoredAndUncachedCharactersShowTheReplacement)
{
    RecordingTrueText face(kArial.c_str());
    face.setHeight(16);
    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // \xBF escape.
    EXPECT_FLOAT_EQ(face.getStringWidth("a\xEF\xBB\xBF" "b", 0, 1, K_ENC_DEFAULT),
                    face.getStringWidth("ab", 0, 1, K_ENC_DEFAULT));
    EXPECT_FALSE(face.hasCharacter(0x4E2D));
    EXPECT_FLOAT_EQ(face.getCharacterWidth(0x4E2D, 0), face.getCharacterWidth(0xFFFD, 0));

    // The bytes are U+4E2D, which is not cached, and then U+FFFD itself. Both must take their
    // pixels from the same spot.
    face.drawString("\xE4\xB8\xAD\xEF\xBF\xBD", 0, 0, 0, 1, K_ENC_DEFAULT);
    ASSERT_EQ(face.quads.size(), 2u);
    EXPECT_FLOAT_EQ(face.quads[0].sx1, face.quads[1].sx1);
    EXPECT_FLOAT_EQ(face.quads[0].sy1, face.quads[1].sy1);

    // A float factor moves the pen but keeps the glyphs' size.
    face.quads.clear();
    face.drawString("ab", 0, 0, 0, 2, K_ENC_DEFAULT);
    ASSERT_EQ(face.quads.size(), 2u);
    EXPECT_FLOAT_EQ(face.quads[0].scale, 1);
    EXPECT_FLOAT_EQ(face.quads[0].dx, glyphOf(face, 'a').left);
    // Only the advance is doubled, not the glyph's left offset. With an advance of 9 and an offset
    // of 1, 'b' would stand at 19.
    EXPECT_FLOAT_EQ(face.quads[1].dx, 2 * glyphOf(face, 'a').advance + glyphOf(face, 'b').left);
}

// Every glyph box lies inside its page, the page arrays hold coverage only
// inside the boxes, and each glyph's quad (box plus one pixel) fits the array.
void expectGlyphsInsidePages(KTrueText& face)
{
    int32_t side = face.getPageSide();
    int32_t pageSize = face.getLayoutPageSize();
    std::vector<std::vector<bool>> inside(static_cast<size_t>(face.getPageCount()),
                                          std::vector<bool>(static_cast<size_t>(side * side), false));
    for (const KTrueTextGlyph& g : face.getGlyphs()) {
        // An entry with code 0 ends the list.
        if (!g.code)
            break;
        // Must be fatal, since the page number indexes the marks below.
        ASSERT_LT(g.page, face.getPageCount());
        // The quad reaches one pixel past the box, so on a page 256 wide x2 may be at most 255.
        EXPECT_LE(g.x2 + 1, std::min(side, pageSize)) << g.code;
        EXPECT_LE(g.y2 + 1, std::min(side, pageSize)) << g.code;
        for (int32_t y = static_cast<int32_t>(g.y1); y < static_cast<int32_t>(g.y2); ++y)
            for (int32_t x = static_cast<int32_t>(g.x1); x < static_cast<int32_t>(g.x2); ++x)
                inside[static_cast<size_t>(g.page)][static_cast<size_t>(y * side + x)] = true;
    }
    for (int32_t page = 0; page < face.getPageCount(); ++page) {
        const std::vector<uint32_t>& pixels = face.getPagePixels(page);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(side * side));
        size_t covered = 0, stray = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Coverage sits in the top byte. The stray check looks at the whole word, so colour
            // without coverage counts too.
            if (pixels[i] >> 24)
                ++covered;
            if (pixels[i] && !inside[static_cast<size_t>(page)][i])
                ++stray;
        }
        EXPECT_GT(covered, 0u) << "page " << page;
        EXPECT_EQ(stray, 0u) << "page " << page;
    }
}

TEST_F(KTrueTextTest, GlyphCachePagesHoldTheirGlyphs)
{
    // A new face for each height, so no page is left over from another size. By the line heights
    // noted above, 10 points uses the small pages and 15 the large ones.
    for (int32_t points : { 10, 15, 40 }) {
        KTrueText face(kArial.c_str());
        face.setHeight(points);
        SCOPED_TRACE(points);
        expectGlyphsInsidePages(face);
    }
}

TEST_F(KTrueTextTest, RunningOutOfPagesWarnsOnceAndDropsTheRest)
{
    k3test::TempDir dir;
    std::string logPath = dir.file("log.txt");
    openLogFile(logPath.c_str(), "t", "v", false);
    KTrueText face(kArial.c_str());
    face.setHeight(110);
    // Asking for the page count builds the cache, and that build writes the warning. The second
    // height forces a second build.
    EXPECT_EQ(face.getPageCount(), kTrueTextMaxPages);
    face.setHeight(111);
    EXPECT_EQ(face.getPageCount(), kTrueTextMaxPages);
    closeLogFile();

    std::string warning = "KTrueText: " + kArial
                          + ": maximum graphics per font reached, some characters will be missing, WARNING.";
    std::string log = k3test::readTextFile(logPath);
    size_t lines = 0;
    for (size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << log; // once per build
    // The replacement and 'A' get their places before the pages run out; the last code of the set
    // does not.
    EXPECT_TRUE(face.hasCharacter(0xFFFD));
    EXPECT_TRUE(face.hasCharacter('A'));
    EXPECT_FALSE(face.hasCharacter(0xFF));
    expectGlyphsInsidePages(face);
}

} // namespace
