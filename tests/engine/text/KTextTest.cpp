/*
 * Tests the bitmap text face against a small hand-made character table, without a graphics device.
 * RecordingText overrides the drawing hook, so the quads and page numbers a draw call produces end
 * up in a list the tests read. The default text encoding is shared by all faces and also decides
 * whether the table's page, before and vertical fields count. The fixture therefore resets it
 * around each test, and tests that need those fields set an encoding first.
 */
#include "engine/text/KText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the quads the face would send to its pages.
class RecordingText : public KText {
public:
    struct Quad {
        int32_t page;
        KTextQuad quad;
    };
    std::vector<Quad> quads;

protected:
    // A run belongs to one page. Flattening the runs keeps the drawing order and stores the page
    // with each quad, but loses where one run ended.
    void drawGlyphRun(int32_t page, const std::vector<KTextQuad>& run) override
    {
        for (const KTextQuad& quad : run)
            quads.push_back({ page, quad });
    }
};

//                                  code  x1  y1  x2  y2 adv  lh page before vertical
const KTextCharacter kTable[] = {
    { 'A', 0, 0, 7, 13, 9, 14, 2, 3, 4 },
    { 'B', 10, 0, 17, 13, 8, 99, 1, 0, 0 },
    { 'A', 20, 0, 27, 13, 50, 99, 0, 0, 0 }, // the first 'A' counts
    { ' ', 30, 0, 33, 13, 4, 99, 0, 0, 0 },
    { 'Q', 40, 0, 47, 13, 8, 99, 9, 0, 0 },  // names a page that does not exist
    { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
};

class KTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The face member already exists when this runs, yet it follows encodings set later,
        // because it asks for the default when used.
        ktesting::resetBitmapTextDefaults();
        face.setCharacterTable(kTable);
    }
    void TearDown() override { ktesting::resetBitmapTextDefaults(); }

    RecordingText face;
};

TEST_F(KTextTest, WithoutExtendedFieldsEverythingComesFromPageZero)
{
    EXPECT_EQ(face.getHeight(), 14);
    EXPECT_EQ(face.getDefaultEncoding(), 0);
    // The advance of 9 plus the spacing of 1; the before-offset of 3 is left out.
    EXPECT_FLOAT_EQ(face.getCharacterWidth('A', 1), 10);
    EXPECT_FLOAT_EQ(face.getCharacterKerning('A'), 0);
    face.drawStringInt("BA", 5, 20, 0, K_ENC_DEFAULT);
    ASSERT_EQ(face.quads.size(), 2u);
    for (const RecordingText::Quad& q : face.quads) {
        EXPECT_EQ(q.page, 0);
        EXPECT_FLOAT_EQ(q.quad.dy, 20);
    }
    // The quad spans the inclusive rectangle.
    EXPECT_FLOAT_EQ(face.quads[1].quad.sx1, 0);
    EXPECT_FLOAT_EQ(face.quads[1].quad.sx2, 8);
    EXPECT_FLOAT_EQ(face.quads[1].quad.sy2, 14);
    // 'B' starts at 5 and advances 8.
    EXPECT_FLOAT_EQ(face.quads[1].quad.dx, 13);
}

TEST_F(KTextTest, ExtendedFieldsGivePagesAndOffsetsButNoOffsetBeforeTheFirstCharacter)
{
    setDefaultTextEncoding(K_ENC_UTF16);
    EXPECT_EQ(face.getDefaultEncoding(), K_ENC_UTF16);
    EXPECT_FLOAT_EQ(face.getCharacterWidth('A', 1), 13); // advance + before-offset + spacing
    EXPECT_FLOAT_EQ(face.getCharacterKerning('A'), 3);

    face.drawStringInt(u"ABA", 0, 20, 0, K_ENC_DEFAULT);
    ASSERT_EQ(face.quads.size(), 3u);
    EXPECT_EQ(face.quads[0].page, 2);
    EXPECT_FLOAT_EQ(face.quads[0].quad.dx, 0); // no before-offset on the first character
    EXPECT_FLOAT_EQ(face.quads[0].quad.dy, 24);
    EXPECT_EQ(face.quads[1].page, 1);
    EXPECT_FLOAT_EQ(face.quads[1].quad.dx, 9);
    EXPECT_FLOAT_EQ(face.quads[2].quad.dx, 20); // 9 + 8 + 3
    // The first 'A' brings no before-offset here either: 9 + 8 + (3 + 9) = 29. getCharacterWidth
    // does count it, so adding up single widths gives 3 more.
    EXPECT_FLOAT_EQ(face.getStringWidth(u"ABA", 0, 1, K_ENC_DEFAULT), 29);

    // A table entry on a page beyond the eighth is skipped.
    EXPECT_FLOAT_EQ(face.getCharacterWidth('Q', 0), 0);
}

TEST_F(KTextTest, FloatFactorScalesQuadsOffsetsAndAdvances)
{
    setDefaultTextEncoding(K_ENC_LATIN1);
    face.setPageParameter(1, 2);
    face.setPageParameter(8, 100); // ignored
    face.drawString("BA", 10, 0, 1, 2, K_ENC_DEFAULT);
    ASSERT_EQ(face.quads.size(), 2u);
    EXPECT_FLOAT_EQ(face.quads[0].quad.scale, 2);
    // (8 + page advance 2 + spacing 1) x 2, then the before-offset 3 x 2.
    EXPECT_FLOAT_EQ(face.quads[1].quad.dx, 10 + 22 + 6);
    // The vertical offset of 4 is doubled as well.
    EXPECT_FLOAT_EQ(face.quads[1].quad.dy, 8);
    EXPECT_FLOAT_EQ(face.getCharacterWidth('B', 0), 10);
}

TEST_F(KTextTest, SpaceExtraFollowsSpacesExceptInCountedWidths)
{
    face.setSpaceExtra(6);
    // The plain widths are 9 + 4 + 9 = 22, and the one space adds 6.
    EXPECT_FLOAT_EQ(face.getStringWidth("A A", 0, 1, K_ENC_DEFAULT), 28);
    EXPECT_FLOAT_EQ(face.getStringWidthN("A A", 3, 0, 1), 22);
}

TEST_F(KTextTest, MissingCharactersAreSkippedAndAnEmptyFaceDoesNothing)
{
    face.drawStringInt("AzB", 0, 0, 0, K_ENC_DEFAULT);
    ASSERT_EQ(face.quads.size(), 2u);
    // The skipped 'z' leaves no gap: 'B' stands right after the advance of 'A'.
    EXPECT_FLOAT_EQ(face.quads[1].quad.dx, 9);
    EXPECT_FALSE(face.hasCharacter('z'));
    EXPECT_TRUE(face.hasCharacter('B'));

    RecordingText empty;
    empty.drawStringInt("A", 0, 0, 0, K_ENC_DEFAULT);
    EXPECT_TRUE(empty.quads.empty());
    EXPECT_EQ(empty.getHeight(), 0);
    EXPECT_EQ(empty.getParagraphHeight("A", 0, 100, 0, 0, 0, -1), 0);
}

TEST_F(KTextTest, ZeroLineHeightAdvancesParagraphsByLineSpacingOnly)
{
    const KTextCharacter flat[] = { { 'A', 0, 0, 7, 13, 10, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } };
    face.setCharacterTable(flat);
    face.setLineSpacing(6);
    // A height of 0 does not make the face count as empty: its paragraphs still have a height,
    // unlike those of a face without a table.
    EXPECT_EQ(face.getHeight(), 0);
    EXPECT_EQ(face.getParagraphHeight("A\nA\nA", 0, 100, 0, 0, 0, -1), 12); // 3 x 6 - 6
}

} // namespace
