// Text through the drawing context with a Debian TrueType face, read back
// from the Direct3D 9 software device and from OpenGL: colour-code runs,
// inline images, alignment and word wrap, and text that must not be read as
// mark-up.

#include "engine/text/KFontFile.h"
#include "framework/media/VelaFont.h"
#include "framework/resources/ResourceAccess.h"
#include "tests/support/DrawingRig.h"

#include <fstream>
#include <iterator>

namespace {

using Vela::Color;
using Vela::Graphics;
using Vela::Rect;

// Pure red, so any pixel of the dot that gets drawn counts as Hue::Red, the same class as text
// recoloured by ^FF0000^.
constexpr uint32_t kDot = 0xFF0000;

enum class Hue { None, Red, Green, Other };

// Sorts a pixel by which channel dominates rather than by exact value, because the edges of
// smoothed glyphs are darker shades of the text colour. 0x006400 has g = 100 and r and b below 25,
// so it is Green; 0x646400 is Other, and so is a green too dim to pass 40. Counts of Red or Green
// therefore leave out the faintest edge pixels.
Hue HueOf(uint32_t rgb)
{
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    if (r == 0 && g == 0 && b == 0)
        return Hue::None;
    if (r > 40 && g < r / 4 && b < r / 4)
        return Hue::Red;
    if (g > 40 && r < g / 4 && b < g / 4)
        return Hue::Green;
    return Hue::Other;
}

class Text : public k3test::DrawingRig {
protected:
    void SetUp() override
    {
        // The base set-up comes first and its tear-down last, so g exists only while the rig is
        // up. A failed ASSERT below skips the test body but not TearDown, where resetting a null g
        // does nothing.
        DrawingRig::SetUp();
        std::ifstream in(std::string(kSystemFontsFolder) + "LiberationSans-Regular.ttf", std::ios::binary);
        content.write("fonts/sans.ttf", { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() });
        content.writeImage("art/dot.png", 6, 6, std::vector<uint32_t>(36, k3test::Word(kDot)));
        content.writeManifest("res/xml/resources.xml", "Text", {
            {"Image", "IMG_DOT", "art/dot.png"},
            {"Font", "FONT_SANS", "fonts/sans.ttf", R"(size="20")"},
        });
        ASSERT_TRUE(mediaHost.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        ASSERT_TRUE(mediaHost.resources->LoadResources(L"Text"));
        font = Vela::GetFontById("FONT_SANS");
        ASSERT_NE(font, nullptr);
        g = std::make_unique<Graphics>();
        g->SetFont(font);
        // Green text on the black frame stays apart from the red of the dot and of the colour
        // codes, which is what the counts by hue rely on.
        g->SetColor(Color(0, 255, 0));
    }
    void TearDown() override
    {
        g.reset();
        DrawingRig::TearDown();
    }

    // Measures without drawing, through the last argument. The result depends on the state of g at
    // the time of the call: the same text can measure differently after SetColorCodes or
    // SetMarkup.
    int Width(const std::wstring& text) { return g->WriteString(text, 0, 0, -1, Graphics::kJustifyLeft, false); }
    // Lines a wrapped text took, from the height DrawWrappedText returns.
    int Lines(int height, int spacing) { return (height - FirstLine()) / spacing + 1; }
    // The height of a text's first line: from the font's metrics, or the
    // face's height for a TrueType font, which has none.
    int FirstLine()
    {
        if (font->GetAscent() == 0 && font->GetDescent() == 0)
            return font->GetHeight();
        return font->GetDescent() + font->GetAscent() - font->GetLineGap();
    }
    // The area is half-open: x2 and y2 are not counted, so neighbouring runs can share a bound
    // without counting a column twice.
    static int CountHue(const std::vector<uint32_t>& frame, Hue hue, int x1, int y1, int x2, int y2)
    {
        int count = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++)
                count += HueOf(At(frame, x, y)) == hue;
        return count;
    }
    // Lit columns: first and one past the last.
    static std::pair<int, int> LitColumns(const std::vector<uint32_t>& frame, int y1, int y2)
    {
        // With nothing lit the result is { kScreenWidth, 0 }. An upper bound on the end then
        // passes by itself, so a test also needs a check on the first column to know that
        // something was drawn.
        int first = k3test::kScreenWidth, end = 0;
        for (int y = y1; y < y2; y++) {
            for (int x = 0; x < k3test::kScreenWidth; x++) {
                if (At(frame, x, y) != 0) {
                    first = std::min(first, x);
                    end = std::max(end, x + 1);
                }
            }
        }
        return { first, end };
    }

    k3test::ContentFolder content;
    Vela::VelaFont* font = nullptr;
    std::unique_ptr<Graphics> g;
};

TEST_P(Text, ColourCodesRecolourTheirRunsAndOldColourGoesBack)
{
    // The codes take no width, so the three letters must sit exactly where they do in a plain
    // "ABC". The widths of "A", "AB" and "ABC" thus give the column where each coloured run starts
    // and ends.
    const std::wstring marked = L"A^FF0000^B^oldclr^C";
    g->SetColorCodes(true);
    const int a = Width(L"A"), ab = Width(L"AB"), abc = Width(L"ABC");
    EXPECT_EQ(Width(marked), abc);
    EXPECT_EQ(g->WriteString(marked, 10, 10), abc);
    EXPECT_EQ(g->GetColor(), Color(0, 255, 0)) << "the last code gave back the start colour";
    const int h = font->GetHeight();
    auto frame = Frame();
    EXPECT_GT(CountHue(frame, Hue::Green, 10, 10, 10 + a, 10 + h), 20);
    // One column at the border between two runs is left out here and below, since a glyph may
    // reach slightly past its own advance.
    EXPECT_EQ(CountHue(frame, Hue::Red, 10, 10, 10 + a - 1, 10 + h), 0);
    EXPECT_GT(CountHue(frame, Hue::Red, 10 + a, 10, 10 + ab, 10 + h), 20);
    EXPECT_EQ(CountHue(frame, Hue::Green, 10 + a + 1, 10, 10 + ab - 1, 10 + h), 0);
    EXPECT_GT(CountHue(frame, Hue::Green, 10 + ab, 10, 10 + abc, 10 + h), 20);

    // Codes off: the text is drawn as it stands, codes included.
    g->SetColorCodes(false);
    EXPECT_GT(Width(marked), abc);
    g->WriteString(marked, 10, 60);
    frame = Frame();
    // Counting from row 50 keeps the red B drawn at y = 10 out of the area.
    EXPECT_EQ(CountHue(frame, Hue::Red, 0, 50, k3test::kScreenWidth, 60 + h), 0);
    EXPECT_GT(LitColumns(frame, 60, 60 + h).second, 10 + abc + 20);
}

TEST_P(Text, CaretsEscapeAndUnfinishedCodesStopTheWalk)
{
    g->SetColorCodes(true);
    // A doubled caret stands for one caret while codes are on, so this must measure like the
    // single caret with codes off.
    const int escaped = Width(L"50^^%");
    g->SetColorCodes(false);
    EXPECT_EQ(escaped, Width(L"50^%"));
    g->SetColorCodes(true);
    // ^FF00 has no closing caret. Measuring ends at that caret, and drawing must do the same and
    // drop the xyz that follows.
    EXPECT_EQ(Width(L"AB^FF00"), Width(L"AB"));
    g->WriteString(L"AB^FF00xyz", 10, 10);
    const auto frame = Frame();
    const auto [first, end] = LitColumns(frame, 10, 10 + font->GetHeight());
    EXPECT_LE(end, 10 + Width(L"AB") + 1) << "the run before the code is drawn, nothing after it";
    // Shows that AB really was drawn; the check on the end would also pass for an empty frame.
    EXPECT_LT(first, 14);
}

TEST_P(Text, JustificationPlacesTheMeasuredText)
{
    const int width = Width(L"Hi");
    // The box runs from x = 20 to 220, so right-justified text ends near 220, centred text has its
    // middle near 120 and left-justified text starts near 20. The few pixels of tolerance allow
    // for the blank space at the sides of a glyph.
    g->WriteString(L"Hi", 20, 10, 200, Graphics::kJustifyRight);
    g->WriteString(L"Hi", 20, 60, 200, Graphics::kJustifyCentre);
    g->WriteString(L"Hi", 20, 110, 200, Graphics::kJustifyLeft);
    const auto frame = Frame();
    const int h = font->GetHeight();
    const auto right = LitColumns(frame, 10, 10 + h);
    EXPECT_LE(right.second, 220);
    EXPECT_GE(right.second, 220 - 4);
    EXPECT_GE(right.first, 220 - width - 1);
    const auto centre = LitColumns(frame, 60, 60 + h);
    EXPECT_NEAR((centre.first + centre.second) / 2.0, 120.0, 4.0);
    const auto left = LitColumns(frame, 110, 110 + h);
    EXPECT_LT(left.first, 24);
}

TEST_P(Text, InlineImagesAreCentredOnTheLineAndAdvanceTheText)
{
    const int h = font->GetHeight();
    // The line must be clearly taller than the 6-pixel image, or there would be no rows above and
    // below it to check.
    ASSERT_GT(h, 10);
    EXPECT_EQ(Width(L"|IMG_DOT|X"), 6 + Width(L"X"));
    g->DrawStringWithImages(L"|IMG_DOT|X", 10, 100);
    const auto frame = Frame();
    // With h = 23, for example, the image starts (23 - 6) / 2 = 8 rows down and covers rows 108 to
    // 113, leaving 107 and 114 black. The exact match with kDot also shows that the green text
    // colour does not tint the image.
    const int top = 100 + (h - 6) / 2;
    EXPECT_EQ(At(frame, 10, top), kDot);
    EXPECT_EQ(At(frame, 15, top + 5), kDot);
    EXPECT_EQ(At(frame, 12, top - 1), 0u);
    EXPECT_EQ(At(frame, 12, top + 6), 0u);
    EXPECT_GT(CountHue(frame, Hue::Green, 16, 100, 16 + Width(L"X"), 100 + h), 10) << "the X after the image";
}

TEST_P(Text, UnknownImagesAndPlayerTextNeverBreakTheFrame)
{
    g->SetColorCodes(true);
    // One of these strings switches to red and never switches back. Restoring the state afterwards
    // lets the name further down start from green again.
    g->PushState();
    EXPECT_NO_THROW(g->DrawStringWithImages(L"a|IMG_NONE|b", 10, 10));
    EXPECT_NO_THROW(g->WriteString(L"a|IMG_NONE|^FF0000^b", 10, 40));
    EXPECT_NO_THROW(g->DrawWrappedText(Rect(10, 70, 100, 0), L"a |IMG_NONE| b"));
    g->PopState();
    EXPECT_EQ(Width(L"a|IMG_NONE|b"), Width(L"ab"));

    // A name with mark-up in it is drawn as it stands.
    const std::wstring name = L"|IMG_DOT|^FF0000^Bo";
    g->SetMarkup(false);
    // EXPECT_EQ may evaluate its two sides in either order. The lambda turns the codes back on
    // before it returns, so Width(name) is measured with codes on in both cases, and the match
    // shows that SetMarkup(false) overrides them.
    EXPECT_EQ(Width(name), g->TextWidth(L"") + [&] {
        g->SetColorCodes(false);
        const int plain = Width(name);
        g->SetColorCodes(true);
        return plain;
    }());
    g->WriteString(name, 10, 120);
    g->DrawWrappedText(Rect(10, 150, 230, 0), name);
    const auto frame = Frame();
    // The dot and the colour code would both show as red, so one count rules out both. Rows from
    // 110 down hold only the name, and the green count proves it was drawn.
    EXPECT_EQ(CountHue(frame, Hue::Red, 0, 110, k3test::kScreenWidth, k3test::kScreenHeight), 0);
    EXPECT_GT(CountHue(frame, Hue::Green, 0, 110, k3test::kScreenWidth, k3test::kScreenHeight), 100);
}

TEST_P(Text, WrappingBreaksAtSpacesInsideLongWordsAndAtLineBreaks)
{
    const int spacing = 24;
    struct Case {
        const wchar_t* text;
        int width;
        int lines;
    };
    // The third width holds "aa bb" with 2 pixels to spare, which pushes "cc" to a second line. At
    // width 5 each W gets a line of its own.
    const Case cases[] = {
        { L"a b", 200, 1 },
        { L"a\nb", 200, 2 },        // a line break forces a line even when both fit
        { L"aa bb cc", Width(L"aa bb") + 2, 2 },
        { L"WWW", 5, 3 },           // a character wider than the box still advances
        { L"", 200, 0 },
    };
    for (const Case& c : cases) {
        const int height = g->DrawWrappedText(Rect(0, 0, c.width, 0), c.text, spacing, Graphics::kJustifyLeft, false);
        // No lines means one spacing less than a single line. The exact height is compared because
        // the division in Lines truncates toward zero: a height 1 to 23 short of the first line
        // would still read as one line.
        if (c.lines == 0)
            EXPECT_EQ(height, FirstLine() - spacing);
        else
            EXPECT_EQ(Lines(height, spacing), c.lines) << "\"" << std::string(c.text, c.text + wcslen(c.text)) << "\"";
    }
    // A word longer than the box is broken inside the word, every piece
    // inside the box.
    const std::wstring word = L"abcdefghijklmnopqrstuvwxyz";
    const int height = g->DrawWrappedText(Rect(20, 10, 60, 0), word, spacing);
    // Rounds up to the fewest 60-pixel lines that could hold the word: a width of 200 gives 259 /
    // 60 = 4. Breaks fall between whole characters, so more lines are allowed.
    EXPECT_GE(Lines(height, spacing), (Width(word) + 59) / 60);
    // The font's own spacing (-1) keeps lines apart even for a face that
    // reports none.
    const int one = g->DrawWrappedText(Rect(0, 0, 200, 0), L"a", -1, Graphics::kJustifyLeft, false);
    const int two = g->DrawWrappedText(Rect(0, 0, 200, 0), L"a\nb", -1, Graphics::kJustifyLeft, false);
    EXPECT_GE(two - one, font->GetHeight());
    // A face without ascent or descent still measures a line as tall as the
    // face: labels centre their text on this height.
    EXPECT_GE(one, font->GetHeight());
    // The alphabet is the only text drawn in this test; the other calls only measure. The whole
    // screen can therefore be searched for pixels outside the box.
    const auto frame = Frame();
    const auto [first, end] = LitColumns(frame, 0, k3test::kScreenHeight);
    EXPECT_GE(first, 20 - 1); // a glyph may reach a pixel left of its pen
    EXPECT_LE(end, 20 + 60 + 1);
}

TEST_P(Text, WrappedStringsStartWhereDrawStringPutsTheLine)
{
    const int h = font->GetHeight();
    g->DrawString(L"Hello", 10, 40);
    auto frame = Frame();
    int stringTop = -1;
    // The search starts ten rows above the pen, so text placed too high is found as well. Both
    // loops stop at the first lit row, and a blank frame leaves -1, which fails the check against
    // 40.
    for (int y = 30; y < 40 + h && stringTop < 0; y++)
        for (int x = 0; x < 100 && stringTop < 0; x++)
            if (At(frame, x, y) != 0)
                stringTop = y;
    g->DrawWrappedString(L"Hello", 10, 40, 200);
    frame = Frame();
    int wrappedTop = -1;
    for (int y = 30; y < 40 + h && wrappedTop < 0; y++)
        for (int x = 0; x < 100 && wrappedTop < 0; x++)
            if (At(frame, x, y) != 0)
                wrappedTop = y;
    EXPECT_GE(stringTop, 40);
    EXPECT_EQ(wrappedTop, stringTop);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Text,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
