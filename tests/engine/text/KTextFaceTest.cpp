/*
 * Checks how a text face measures, draws, clips and hit-tests a single line, using a fake face
 * whose characters advance by 10 so that expected positions can be worked out by hand. Draw calls
 * leave their quads in face.quads, and an uncut quad's sx1 is the character's code, which tells a
 * test which glyph was drawn. Quads pile up from call to call, so a test that draws again clears
 * them first. The cursor test passes recordCursor, which stores its arguments in a CallbackLog.
 */
#include "FakeFace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using k3test::FakeFace;

std::vector<float> leftEdges(const FakeFace& face)
{
    std::vector<float> edges;
    for (const FakeFace::Quad& quad : face.quads)
        edges.push_back(quad.quad.dx);
    return edges;
}

TEST(TextFace, WidthSumsAdvanceSpacingAndSpaceExtra)
{
    FakeFace face;
    face.missing = { 'x' };
    // Four characters at 10 + 1 give 44. The factor multiplies the spacing as well, so 2 gives
    // exactly twice that.
    EXPECT_FLOAT_EQ(face.getStringWidth("ab c", 1, 1, K_ENC_DEFAULT), 44);
    EXPECT_FLOAT_EQ(face.getStringWidth("ab c", 1, 2, K_ENC_DEFAULT), 88);
    // U+FEFF and characters the face lacks are neither drawn nor measured.
    EXPECT_FLOAT_EQ(face.getStringWidth("a\xEF\xBB\xBFxb", 0, 1, K_ENC_DEFAULT), 20);
    face.setSpaceExtra(5);
    EXPECT_FLOAT_EQ(face.getStringWidth("a b", 0, 1, K_ENC_DEFAULT), 35);
    EXPECT_FLOAT_EQ(face.getStringWidthN("a b", 3, 0, 1), 30); // never the space extra
    EXPECT_FLOAT_EQ(face.getStringWidthN("a b", 2, 0, 1), 20);
    // A missing character measures 0 outright, without the spacing of 3 that 'a' gets.
    EXPECT_FLOAT_EQ(face.getCharacterWidth('x', 3), 0);
    EXPECT_FLOAT_EQ(face.getCharacterWidth(0, 3), 0);
    EXPECT_FLOAT_EQ(face.getCharacterWidth('a', 3), 13);
}

TEST(TextFace, IntegerDrawingRoundsEachGlyphToTheNearestPixel)
{
    FakeFace face;
    face.drawStringInt("abcd", 0, 5, 0.5f, K_ENC_DEFAULT);
    // The pen stays unrounded at 0, 10.5, 21 and 31.5; only the drawn position is rounded, halves
    // upward. Rounding the pen itself would drift to 0, 11, 22, 33.
    EXPECT_EQ(leftEdges(face), (std::vector<float> { 0, 11, 21, 32 }));
    EXPECT_FLOAT_EQ(face.quads[0].quad.dy, 5);
    EXPECT_EQ(face.runs, 1); // one page, one batch run

    face.quads.clear();
    face.drawString("abcd", 0, 5, 0.5f, 1, K_ENC_DEFAULT);
    EXPECT_EQ(leftEdges(face), (std::vector<float> { 0, 10.5f, 21, 31.5f }));
}

TEST(TextFace, RightAlignedAndCentredPlacement)
{
    FakeFace face;
    face.drawStringRightAlignedInt("abc", 100, 0, 0);
    // Drawn from the last character back.
    EXPECT_EQ(leftEdges(face), (std::vector<float> { 90, 80, 70 }));
    EXPECT_FLOAT_EQ(face.quads[0].quad.sx1, 'c');

    face.quads.clear();
    face.drawStringCenteredInt("abc", 0, 101, 0, 0); // (101 - 30) / 2 in integers
    EXPECT_FLOAT_EQ(face.quads[0].quad.dx, 35);

    face.quads.clear();
    face.drawStringCentered("abc", 0, 101, 0, 0);
    EXPECT_FLOAT_EQ(face.quads[0].quad.dx, 35.5f);
}

TEST(TextFace, IntegersAreDrawnInTheFacesOwnEncoding)
{
    FakeFace face;
    face.encoding = K_ENC_UTF16;
    face.drawIntegerInt(-42, 0, 0, 0);
    ASSERT_EQ(face.quads.size(), 3u);
    EXPECT_FLOAT_EQ(face.quads[0].quad.sx1, '-');
    EXPECT_FLOAT_EQ(face.quads[2].quad.sx1, '2');
}

TEST(TextFace, UnknownEncodingOrNothingLoadedDrawsAndMeasuresNothing)
{
    FakeFace face;
    face.drawStringInt("abc", 0, 0, 0, 7);
    EXPECT_TRUE(face.quads.empty());
    EXPECT_FLOAT_EQ(face.getStringWidth("abc", 0, 1, 7), 0);

    face.loaded = false;
    face.drawString("abc", 0, 0, 0, 1, K_ENC_DEFAULT);
    EXPECT_TRUE(face.quads.empty());
    EXPECT_FLOAT_EQ(face.getStringWidth("abc", 0, 1, K_ENC_DEFAULT), 0);
    // Clamping has no character to fall back on here, so even with clamp set the answer is -1.
    EXPECT_EQ(face.getCharacterIndexAt("abc", 0, 0, 0, 0, 5, true, K_ENC_DEFAULT), -1);
}

TEST(TextFace, ClippedLineCutsGlyphsToTheBox)
{
    FakeFace face;
    // Glyphs are 8 x 16 at x = 0, 10, 20, 30, 40; the box spans x 15..35, y 4..100.
    face.drawStringClippedInt("abcde", 15, 4, 35, 100, -15, -4, 0, -1, nullptr, nullptr, K_ENC_DEFAULT);
    // 'a' ends at 8 and 'e' starts at 40, so neither leaves a quad.
    ASSERT_EQ(face.quads.size(), 3u);
    const KTextQuad& b = face.quads[0].quad;
    // 'b' starts at 10, so the box edge at 15 takes 5 columns off the source and moves the
    // destination by the same 5.
    EXPECT_FLOAT_EQ(b.sx1, 'b' + 5);
    EXPECT_FLOAT_EQ(b.sx2, 'b' + 8);
    EXPECT_FLOAT_EQ(b.dx, 15);
    EXPECT_FLOAT_EQ(b.sy1, 4); // the line starts 4 pixels above the box
    EXPECT_FLOAT_EQ(b.dy, 4);
    EXPECT_FLOAT_EQ(face.quads[1].quad.sx1, 'c');
    const KTextQuad& d = face.quads[2].quad;
    EXPECT_FLOAT_EQ(d.sx1, 'd');
    // The column at the right edge is still drawn: 'd' starts at 30 and keeps columns 30 to 35,
    // six in all.
    EXPECT_FLOAT_EQ(d.sx2, 'd' + 5);
}

struct CallbackLog {
    std::vector<std::vector<float>> calls; // phase, left, top, right, bottom
    int32_t runsAtCall = 0;
};

// Returns true for phase 1 alone, so the result of the closing phase 2 call can be told from the
// one before it. The cast to FakeFace holds only for faces of that type.
bool recordCursor(KTextFace* face, void* userData, int32_t phase, float left, float top, float right, float bottom)
{
    auto* log = static_cast<CallbackLog*>(userData);
    log->calls.push_back({ static_cast<float>(phase), left, top, right, bottom });
    log->runsAtCall = static_cast<FakeFace*>(face)->runs;
    return phase == 1;
}

TEST(TextFace, CursorCallbackSeesPhasesAroundItsCharacter)
{
    FakeFace face;
    CallbackLog log;
    bool result = face.drawStringClippedInt("abc", 0, 0, 100, 50, 0, 0, 0, 1, recordCursor, &log, K_ENC_DEFAULT);
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], (std::vector<float> { 0, 10, 0, 20, 20 }));
    EXPECT_EQ(log.calls[1][0], 1);
    EXPECT_EQ(log.calls[2][0], 2);
    EXPECT_FALSE(result); // the last call's result
    EXPECT_EQ(face.runs, 3); // the batch is ended around each call: a, b, c

    // The end of the text takes a cursor too.
    log.calls.clear();
    face.drawStringClippedInt("abc", 0, 0, 100, 50, 0, 0, 0, 3, recordCursor, &log, K_ENC_DEFAULT);
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0][1], 30);
}

TEST(TextFace, CharacterPositionAndIndexAtPoint)
{
    FakeFace face;
    float left = -1, right = -1;
    EXPECT_TRUE(face.getCharacterPosition("abc", 5, 0, 2, 1, 1, left, right, K_ENC_DEFAULT));
    EXPECT_FLOAT_EQ(left, 18); // 5 + 2 + (10 + 1)
    EXPECT_FLOAT_EQ(right, 28);
    EXPECT_TRUE(face.getCharacterPosition("abc", 5, 0, 2, 1, 3, left, right, K_ENC_DEFAULT)); // the end
    EXPECT_FLOAT_EQ(left, 40);
    // Index 3 is the end of "abc" and still has a position; 4 is beyond it. On failure both edges
    // are set to the line's x of 5, without the offset of 2.
    EXPECT_FALSE(face.getCharacterPosition("abc", 5, 0, 2, 1, 4, left, right, K_ENC_DEFAULT));
    EXPECT_FLOAT_EQ(left, 5);
    EXPECT_FLOAT_EQ(right, 5);

    // A character owns its left edge but not its right one: 9.9 is still index 0, while 10 is
    // already index 1.
    struct Case {
        float pointX;
        bool clamp;
        int32_t index;
    } cases[] = {
        { 0, false, 0 }, { 9.9f, false, 0 }, { 10, false, 1 }, { 29, false, 2 },
        { 35, false, 3 },     // past the end, where a space would stand
        { 45, false, -1 }, { 45, true, 3 }, { -1, false, -1 }, { -1, true, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(face.getCharacterIndexAt("abc", 0, 0, 0, 0, c.pointX, c.clamp, K_ENC_DEFAULT), c.index)
            << "point " << c.pointX << " clamp " << c.clamp;
}

} // namespace
