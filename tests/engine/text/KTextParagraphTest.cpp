#include "FakeFace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using k3test::FakeFace;
using Lines = std::vector<std::u32string>;

// Every character is 10 pixels wide; the box is 100 wide unless a case says.
TEST(TextParagraph, WrapsAtSpacesAndPlacesLinesByAlignment)
{
    struct Case {
        const char* text;
        int32_t alignment;
        float right;
        Lines lines;
        std::vector<int32_t> xs;
    } cases[] = {
        { "aaa bbb ccc", K_ALIGN_LEFT, 100, { U"aaa bbb", U"ccc" }, { 0, 0 } },
        { "aaa bbb ccc", K_ALIGN_RIGHT, 100, { U"aaa bbb", U"ccc" }, { 30, 70 } },
        { "aaa bbb ccc", K_ALIGN_CENTER, 100, { U"aaa bbb", U"ccc" }, { 15, 35 } },
        { "aaa bbb ccc", K_ALIGN_CENTER, 101, { U"aaa bbb", U"ccc" }, { 16, 36 } }, // 15.5 rounds up
        // The blank that does not fit is still a place to break.
        { "aaaaaaaaaa bb", K_ALIGN_LEFT, 100, { U"aaaaaaaaaa", U"bb" }, { 0, 0 } },
        // A word wider than the box takes the rest of its paragraph.
        { "aaaaaaaaaaaa bb\ncc", K_ALIGN_LEFT, 100, { U"aaaaaaaaaaaa bb", U"cc" }, { 0, 0 } },
        // Blanks around a break belong to no line; control characters vanish.
        { "aaa    \tbbbbbbbb", K_ALIGN_LEFT, 100, { U"aaa", U"bbbbbbbb" }, { 0, 0 } },
        // CJK text breaks between any two characters, even left-aligned.
        { "ab \xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD",
          K_ALIGN_LEFT, 100, { U"ab \u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D", U"\u4E2D\u4E2D" }, { 0, 0 } },
        // A '\n' at the end makes an empty last line.
        { "ab\n", K_ALIGN_LEFT, 100, { U"ab", U"" }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        FakeFace face;
        face.drawParagraph(c.text, 0, c.right, 10, c.alignment, 0, -1);
        EXPECT_EQ(face.lineTexts(), c.lines) << c.text << " alignment " << c.alignment;
        std::vector<int32_t> xs, ys;
        for (const FakeFace::Line& line : face.lines) {
            xs.push_back(line.x);
            ys.push_back(line.y);
        }
        EXPECT_EQ(xs, c.xs) << c.text << " alignment " << c.alignment;
        if (ys.size() == 2) {
            EXPECT_EQ(ys, (std::vector<int32_t> { 10, 30 })) << c.text;
        }
    }
}

TEST(TextParagraph, JustifiesEveryLineButEachParagraphsLast)
{
    FakeFace face;
    face.drawParagraph("aaa bbb ccc\nddd eee", 0, 100, 0, K_ALIGN_JUSTIFY, 0, -1);
    ASSERT_EQ(face.lineTexts(), (Lines { U"aaa bbb", U"ccc", U"ddd eee" }));
    EXPECT_FLOAT_EQ(face.lines[0].spaceExtra, 30);
    EXPECT_FLOAT_EQ(face.lines[1].spaceExtra, 0);
    EXPECT_FLOAT_EQ(face.lines[2].spaceExtra, 0);
    EXPECT_FLOAT_EQ(face.lines[0].spacing, 0);

    // Break-anywhere justification spreads the free width between characters.
    face.lines.clear();
    face.quads.clear();
    face.drawParagraph("aaaaaaaaaaaaa", 0, 95, 0, K_ALIGN_JUSTIFY_ANYWHERE, 0, -1);
    ASSERT_EQ(face.lineTexts(), (Lines { U"aaaaaaaaa", U"aaaa" }));
    EXPECT_FLOAT_EQ(face.lines[0].spacing, 5.0f / 8);
    EXPECT_FLOAT_EQ(face.lines[1].spacing, 0);
    // The last glyph of the justified line ends at the box's right edge.
    EXPECT_FLOAT_EQ(face.quads[8].quad.dx + 10, 95);
    EXPECT_FLOAT_EQ(face.getLineSpacing(), 0);

    // Alignment 5 keeps the blanks where the line breaks.
    face.lines.clear();
    face.drawParagraph("aaaaaaaa   bbb", 0, 100, 0, K_ALIGN_JUSTIFY_KEEP_SPACES, 0, -1);
    EXPECT_EQ(face.lineTexts(), (Lines { U"aaaaaaaa  ", U" bbb" }));
}

TEST(TextParagraph, HeightAndWidestLine)
{
    FakeFace face;
    EXPECT_EQ(face.getParagraphHeight("aaa bbb ccc", 0, 100, 50, K_ALIGN_LEFT, 0, -1), 40);
    EXPECT_EQ(face.getParagraphHeight("ab\n", 0, 100, 50, K_ALIGN_LEFT, 0, -1), 40);
    EXPECT_EQ(face.getParagraphHeight("", 0, 100, 50, K_ALIGN_LEFT, 0, -1), 20);
    face.setLineSpacing(5);
    EXPECT_EQ(face.getParagraphHeight("aaa bbb ccc", 0, 100, 0, K_ALIGN_LEFT, 0, 12), 29); // 2 x 17 - 5
    EXPECT_FLOAT_EQ(face.getParagraphWidth("aaa bbb ccc\naaaaaaaa", 0, 100, 0, K_ALIGN_LEFT, 0, -1), 80);

    face.loaded = false;
    EXPECT_EQ(face.getParagraphHeight("aaa", 0, 100, 0, K_ALIGN_LEFT, 0, 12), 0);
}

TEST(TextParagraph, HitTestsCountDroppedCharacters)
{
    FakeFace face;
    // Index:         0123 4567 8 9...
    const char* text = "aaa\tbbb ccc\nddd";
    KTextParagraph p;
    p.text = text;
    p.x1 = 10;
    p.x2 = 80; // "aaabbb" is 60 wide: "ccc" wraps
    p.y1 = 100;
    p.scrollY = -5;

    p.pointX = 45; // the first 'b': a a a at x 10, 20, 30, then b b b at 40, 50, 60
    p.pointY = 96;
    EXPECT_EQ(face.getParagraphIndexAt(p), 4);
    p.pointX = 15;
    p.pointY = 96 + 20; // the second line
    EXPECT_EQ(face.getParagraphIndexAt(p), 8);
    p.pointY = 96 + 40; // "ddd", after the '\n' at 11
    EXPECT_EQ(face.getParagraphIndexAt(p), 12);
    p.pointX = 45; // past the end of "ddd", where the end of the text stands
    EXPECT_EQ(face.getParagraphIndexAt(p), 15);
    p.pointX = 200;
    EXPECT_EQ(face.getParagraphIndexAt(p), -1);
    p.pointY = 500;
    EXPECT_EQ(face.getParagraphIndexAt(p), -1);

    p.index = 5; // the second 'b'
    ASSERT_TRUE(face.getParagraphCharacterRect(p));
    EXPECT_FLOAT_EQ(p.left, 50);
    EXPECT_FLOAT_EQ(p.right, 60);
    EXPECT_FLOAT_EQ(p.top, -5);
    EXPECT_FLOAT_EQ(p.bottom, 15);
    p.index = 13;
    ASSERT_TRUE(face.getParagraphCharacterRect(p));
    EXPECT_FLOAT_EQ(p.left, 20);
    EXPECT_FLOAT_EQ(p.top, 35);
    p.index = 3; // the dropped tab has no rectangle
    EXPECT_FALSE(face.getParagraphCharacterRect(p));
}

bool countCursor(KTextFace*, void* userData, int32_t phase, float left, float top, float, float)
{
    static_cast<std::vector<std::vector<float>>*>(userData)->push_back({ static_cast<float>(phase), left, top });
    return true;
}

TEST(TextParagraph, ClippedDrawingSkipsLinesOutsideTheBoxAndFindsTheCursorLine)
{
    FakeFace face;
    std::vector<std::vector<float>> calls;
    KTextParagraph p;
    p.text = "aaa\nbbb\nccc\nddd";
    p.x1 = 0;
    p.x2 = 100;
    p.y1 = 0;
    p.y2 = 30;       // lines at 0, 20, 40, 60 scrolled by -20: 'bbb' and 'ccc' show
    p.scrollY = -20;
    p.scrollX = 5;
    p.cursorIndex = 9; // the second 'c'
    p.callback = countCursor;
    p.userData = &calls;
    EXPECT_TRUE(face.drawParagraphClipped(p));
    std::u32string drawn;
    for (const FakeFace::Quad& quad : face.quads)
        drawn.push_back(static_cast<char32_t>(quad.quad.sx1));
    EXPECT_EQ(drawn, U"bbbccc");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::vector<float> { 0, 15, 20 }));
}

} // namespace
