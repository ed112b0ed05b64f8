/*
 * Loads bitmap fonts from XML descriptions, and one font from a resource manifest, and checks
 * their metrics, glyph pages, character table and text widths. The fixture writes one description
 * with good and bad entries that the tests share. Fonts come from the font manager, from the
 * resources or straight from a path, and a fake text face records the table and pages it receives.
 * Loading again over a font that already holds values shows what is replaced and what is kept
 * after a refusal.
 */
#include "framework/media/FontManager.h"
#include "framework/media/VelaFont.h"
#include "framework/resources/ResourceAccess.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/MediaRig.h"

#include <gtest/gtest.h>

namespace {

using Vela::VelaFont;

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.writeImage("fonts/page0.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
        content.writeImage("shared/page7.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
        // Planes 8 and -1 lie outside the pages 0 to 7 and plane 3 has no path, so none of them
        // may give a page. Page 0 is named relative to the description's folder, page 7 by its
        // path from the content root. The characters cover fractions, a code written as an entity,
        // and an entry without attributes.
        content.writeText("fonts/small.xml", R"(<NuvarFont ascent="10" descent="3" height="16" kerning="1" size="9"
                name="Small" style="bold">
  <ImagePlanes>
    <Plane id="0" path="page0.png"/>
    <Plane id="7" path="shared/page7.png"/>
    <Plane id="8" path="page0.png"/>
    <Plane id="-1" path="page0.png"/>
    <Plane id="3"/>
  </ImagePlanes>
  <FontTable>
    <Char code="A" graphic_id="7" sx1="3.7" sy1="4.2" sx2="9.1" sy2="12.0" advance="5.5" x_offset="-1.5" y_offset="70000.2"/>
    <Char code="&#x20AC;" advance="8"/>
    <Char/>
  </FontTable>
</NuvarFont>)");
    }
    // The reference is stored in refs, which keeps the font in use. The returned pointer is good
    // until refs is cleared.
    VelaFont* shared(const std::wstring& path)
    {
        bool isNew = false;
        refs.push_back(host.fonts->GetSharedFont(path, L"", isNew));
        return refs.back().Get();
    }

    k3test::ContentFolder content;
    k3test::TestHost host;
    // Declared last and so destroyed first: the references are let go while the host with its font
    // manager still exists.
    std::vector<Vela::SharedItemRef<VelaFont>> refs;
};

TEST_F(FontTest, ADescriptionGivesMetricsPagesAndCharacters)
{
    std::filesystem::copy_file("fonts/small.xml", "fonts/Small.XML");
    VelaFont* font = shared(L"fonts/Small.XML");
    ASSERT_NE(font->GetTextFace(), nullptr);
    EXPECT_TRUE(font->GetTextFace()->IsBitmap()) << "the ending is compared without case";
    // The ascent is the description's 10 plus 2 pixels.
    EXPECT_EQ(font->GetAscent(), 12);
    EXPECT_EQ(font->GetDescent(), 3);
    // What the height leaves over: 16 - 12 - 3 = 1.
    EXPECT_EQ(font->GetLineGap(), 1);
    EXPECT_EQ(font->GetKerning(), 1);
    EXPECT_EQ(font->GetPointSize(), 9);
    EXPECT_EQ(font->GetName(), L"Small");
    EXPECT_EQ(font->GetStyle(), L"bold");
    for (int page = 0; page < 8; page++)
        EXPECT_EQ(font->GetPage(page) != nullptr, page == 0 || page == 7) << page;
    EXPECT_EQ(font->GetPage(0)->GetWidth(), 4) << "found beside the description";

    const std::vector<Vela::FontCharEntry>& entries = font->GetCharEntries();
    ASSERT_EQ(entries.size(), 3u);
    const Vela::FontCharEntry& a = entries[0];
    // The near corner is rounded down (3.7 to 3) and the far one up (9.1 to 10), so the box covers
    // the glyph. The advance goes up from 5.5 to 6 and the x offset from -1.5 to -1. The y offset
    // becomes 70001 and wraps in 16 bits to 4465.
    EXPECT_EQ((std::vector<int> { a.code, a.x1, a.y1, a.x2, a.y2, a.advance, a.page, a.beforeOffset, a.verticalOffset }),
              (std::vector<int> { 'A', 3, 4, 10, 12, 6, 7, -1, 70001 - 65536 }));
    EXPECT_EQ(entries[1].code, 0x20AC);
    EXPECT_EQ(entries[2].code, 0);

    // The face is given the font's own table, not a copy, so the table has to stay in place while
    // the face uses it.
    auto* face = static_cast<k3test::FakeFace*>(font->GetTextFace());
    EXPECT_EQ(face->table, font->GetCharTable());
    // Three characters fill entries 0 to 2, and the entry after them marks the end for a reader
    // that is given no count.
    const Vela::FontCharEntry& end = face->table[3];
    EXPECT_EQ((std::vector<int> { end.code, end.advance, end.page }), (std::vector<int> { 0, 0, 0 })) << "ends with zeros";
    EXPECT_NE(face->pages[0], nullptr);
    EXPECT_NE(face->pages[7], nullptr);
    // The page parameter carries the kerning: 1 from the description, and 2 after SetKerning
    // below.
    EXPECT_EQ(face->pageParameter[7], 1.0f);
    EXPECT_EQ(k3test::pictureLog().uploadsOffMainThread.load(), 0);
    font->CharWidth(L'A');
    font->StringWidth(L"AA");
    EXPECT_EQ(face->tableSets, 1) << "the table is built once per load";

    font->SetPointSize(30);
    EXPECT_EQ(font->GetPointSize(), 9) << "a bitmap font keeps its size";
    font->SetKerning(2);
    EXPECT_EQ(face->pageParameter[0], 2.0f);
}

TEST_F(FontTest, ASecondDescriptionReplacesTheTableAndHugeNumbersWrap)
{
    // 3e9 wraps to 24064 in 16 bits; a 400-digit number is endless as a float.
    content.writeText("fonts/other.xml", "<NuvarFont><FontTable><Char code=\"A\" advance=\"3\" sx1=\"3000000000\" "
                                         "y_offset=\"-3000000000\" sx2=\"" + std::string(400, '9') + "\"/>"
                                         "</FontTable></NuvarFont>");
    VelaFont font(L"fonts/small.xml");
    // Three characters from the first load, so a count of one afterwards proves replacement rather
    // than appending.
    ASSERT_EQ(font.GetCharEntries().size(), 3u);
    ASSERT_TRUE(font.Load(L"fonts/other.xml"));

    const std::vector<Vela::FontCharEntry>& entries = font.GetCharEntries();
    ASSERT_EQ(entries.size(), 1u) << "the first description's characters are gone";
    // The endless sx2 ends up as 0. The negative offset wraps to the mirror image of the positive
    // value, -24064.
    EXPECT_EQ((std::vector<int> { entries[0].advance, entries[0].x1, entries[0].verticalOffset, entries[0].x2 }),
              (std::vector<int> { 3, 24064, -24064, 0 }));
    EXPECT_EQ(font.CharWidth(L'A'), 3 + font.GetKerning()) << "measured by the new entry";
}

// The header's numbers at the ends of a 32-bit number and past it: the two
// pixels added to the ascent and the line gap's difference overflowed. Each
// such description is refused, logged with the number and its range, and
// the font keeps the metrics it had.
TEST_F(FontTest, HeaderNumbersOutsideAFontsPixelsRefuseTheDescription)
{
    // The refused values are too large, too small, followed by other characters, or empty. The
    // limits 4096 and -4096 themselves are still taken.
    const struct {
        const char* header;
        bool taken;
    } cases[] = {
        { R"(ascent="2147483647")", false },
        { R"(ascent="-1")", false },
        { R"(descent="-2147483648")", false },
        { R"(height="-2147483648")", false },
        { R"(height="99999999999999999999")", false },
        { R"(kerning="-2147483648")", false },
        { R"(size="2147483647")", false },
        { R"(height="16x")", false },
        { R"(height="")", false },
        { R"(ascent="4096" descent="-4096" height="0")", true },
        { R"(height="0x10" descent="010")", true }, // C literals, as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // The same file is rewritten for each case. The last case is a valid one, and the check
        // after the loop loads what it left behind, so the order of the table matters.
        content.writeText("fonts/header.xml", std::string("<NuvarFont ") + c.header
                                                  + R"(><FontTable><Char code="A" advance="3"/></FontTable></NuvarFont>)");
        // Loaded from a good description first, so that there are metrics to keep. The log capture
        // starts afterwards and holds only the second load.
        VelaFont font(L"fonts/small.xml");
        k3test::LogCapture log;
        EXPECT_EQ(font.Load(L"fonts/header.xml"), c.taken);
        const std::string logged = log.text();
        if (c.taken)
            continue;
        EXPECT_NE(logged.find("fonts/header.xml\": "), std::string::npos) << logged;
        EXPECT_NE(logged.find("' is not a whole number from "), std::string::npos) << logged;
        // A refusal takes the text face away although the metrics stay, so the font can no longer
        // measure.
        EXPECT_EQ(font.GetTextFace(), nullptr);
        EXPECT_EQ((std::vector<int> { font.GetAscent(), font.GetDescent(), font.GetLineGap(), font.GetPointSize() }),
                  (std::vector<int> { 12, 3, 1, 9 }));
    }
    VelaFont font(L"fonts/header.xml");
    // 0x10 is read as 16 and 010 as octal 8. Without an ascent attribute the ascent is 0: the 2
    // pixels are not added.
    EXPECT_EQ((std::vector<int> { font.GetAscent(), font.GetDescent(), font.GetHeight() }),
              (std::vector<int> { 0, 8, 16 }));
}

TEST_F(FontTest, MeasuresSkipColourCodesAndAddInlineImages)
{
    content.writeImage("icon.png", 13, 2, std::vector<uint32_t>(26, 0));
    content.writeManifest("res.xml", "G", {
        {"Image", "ICON", "icon.png"},
        {"Font", "SMALL", "fonts/small.xml"},
        {"Font", "BIG", "big.ttf", R"(size="20")"},
    });
    ASSERT_TRUE(host.resources->ParseResourcesFile(L"res.xml"));
    ASSERT_TRUE(host.resources->LoadResources(L"G"));
    VelaFont* font = Vela::GetFontById("SMALL");

    EXPECT_EQ(font->CharWidth(L'A'), 7) << "advance plus kerning";
    EXPECT_EQ(font->CharWidth(L'Z'), 0) << "missing from the table: the face's width";
    EXPECT_EQ(font->StringWidth(L"ab^FF0000^c"), 15) << "three measured characters of 5 pixels";
    // The name between the bars is an image resource, and its width of 13 joins the two letters at
    // 5 each. An unknown name throws, as the next line shows.
    EXPECT_EQ(font->StringWidth(L"a|ICON|b"), 10 + 13);
    EXPECT_THROW(font->StringWidth(L"|NOPE|"), Vela::ResourceManagerException);
    // The widest line counts, and both kinds of line break end a line: AAA gives 3 x 7 = 21.
    EXPECT_EQ(font->MultiLineStringWidth(L"A\nAAA\rAA"), 21);
    EXPECT_EQ(font->MultiLineStringWidth(L""), 0);

    VelaFont* big = Vela::GetFontById("BIG");
    // This test writes no big.ttf. The fake face just notes the path and height it was asked for.
    auto* face = static_cast<k3test::FakeFace*>(big->GetTextFace());
    EXPECT_FALSE(face->IsBitmap());
    EXPECT_EQ(face->path, "big.ttf");
    EXPECT_EQ(face->height, 20) << "the record's size";
    EXPECT_EQ(big->GetPointSize(), 20);
    EXPECT_EQ(big->CharWidth(L'x'), 10);
}

TEST_F(FontTest, ACopySharesThePagesAndFailedFontsMeasureNothing)
{
    VelaFont* font = shared(L"fonts/small.xml");
    const int uses = font->GetPageRef(0).GetItem()->Uses();
    std::unique_ptr<VelaFont> copy(font->Duplicate());
    // One more use of the same page: the copy refers to it and does not load it again. Its text
    // face is its own.
    EXPECT_EQ(font->GetPageRef(0).GetItem()->Uses(), uses + 1);
    EXPECT_EQ(copy->GetPage(0), font->GetPage(0));
    EXPECT_NE(copy->GetTextFace(), font->GetTextFace());
    EXPECT_TRUE(copy->IsPrepared());
    EXPECT_EQ(copy->GetAscent(), 12);

    // A single page that cannot be loaded fails the whole description.
    content.writeText("broken.xml", R"(<NuvarFont><ImagePlanes><Plane id="1" path="nowhere.png"/></ImagePlanes></NuvarFont>)");
    k3test::LogCapture log;
    VelaFont* broken = shared(L"broken.xml");
    ASSERT_NE(broken, nullptr) << "the manager always gives a font";
    EXPECT_EQ(broken->GetTextFace(), nullptr);
    // With no text face the widths are -1, which a caller can tell from the 0 of an empty text.
    EXPECT_EQ(broken->StringWidth(L"abc"), -1);
    EXPECT_EQ(broken->CharWidth(L'a'), -1);
    EXPECT_EQ(broken->MultiLineStringWidth(L"a"), -1);
    VelaFont* unreadable = shared(L"missing.xml");
    EXPECT_EQ(unreadable->GetTextFace(), nullptr);
    const std::string text = log.text();
    EXPECT_NE(text.find("Vela::VelaFont::ParseXMLFile :XML Font Loading Error:Could not load Glyph Page: nowhere.png"),
              std::string::npos);
    EXPECT_NE(text.find("Vela::VelaFont::ParseXMLFile :Warning: XML file cannot be parsed: \"missing.xml\", because of"),
              std::string::npos);

    // The purge removes only what is unused, so the fixture's references and the copy must go
    // first. The entries of the two failed fonts are removed as well.
    refs.clear();
    copy.reset();
    host.fonts->Purge(false);
    EXPECT_EQ(host.fonts->GetEntryCount(), 0u);
}

} // namespace
