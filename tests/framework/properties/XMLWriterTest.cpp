/*
 * Drives an XML writer from opening a path to closing it and compares the exact bytes on disk.
 * Elements nest by start and stop calls, attributes go to the element whose start tag is still
 * open, and output reaches the file only at close. Failure is sticky: after a misused call the
 * writer refuses further work, keeps the error text and leaves the target file untouched.
 */
#include "framework/properties/XMLWriter.h"

#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Vela::XMLWriter;
using k3test::kBom;

TEST(XMLWriter, NestsWithTabsAndWritesTheFileAtClose)
{
    std::wstring path = k3test::dataFile("writer/nested.xml");
    XMLWriter writer;
    EXPECT_TRUE(writer.OpenFile(path));
    EXPECT_TRUE(writer.StartElement(L"a"));
    EXPECT_TRUE(writer.StartElement(L"b"));
    // The first of two adjacent spaces stays a plain space and the second becomes &nbsp;, while
    // each quote becomes &quot;.
    EXPECT_TRUE(writer.AddAttribute(L"k", L"x  \"y\""));
    // Writing text also ends the element: b is closed here, so c below becomes its sibling under a
    // and only two stops follow for three starts.
    EXPECT_TRUE(writer.WriteElementText(L"x"));
    EXPECT_TRUE(writer.StartElement(L"c"));
    EXPECT_TRUE(writer.StopElement());
    EXPECT_FALSE(std::filesystem::exists(Vela::ConvertToString(path))); // nothing before close
    EXPECT_TRUE(writer.StopElement());
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_EQ(k3test::readTextFile(Vela::ConvertToString(path)),
              kBom + "<a>\n\t<b k=\"x &nbsp;&quot;y&quot;\">x</b>\n\t<c/>\n</a>\n");
    EXPECT_TRUE(writer.CloseFile()); // a second close does nothing more
}

TEST(XMLWriter, CloseEndsOpenElementsAndOddNamesBecomeComments)
{
    std::wstring path = k3test::dataFile("writer/warnings.xml");
    {
        XMLWriter writer;
        writer.OpenFile(path);
        writer.StartElement(L"root");
        // The hyphen only earns a warning comment at column zero before the tag; the element is
        // still written under its given name.
        writer.StartElement(L"bad-name");
        // The start tag is still pending when this warning arises, so the comment lands after the
        // finished tag line.
        writer.AddAttribute(L"odd attr", L"1");
        writer.StartElement(L"inner");
    } // the destructor closes
    EXPECT_EQ(k3test::readTextFile(Vela::ConvertToString(path)),
              kBom +
                  "<root>\n"
                  "<!--  WARNING: bad-name is an Invalid Node Name. -->\n"
                  "\t<bad-name odd attr=\"1\">\n"
                  "<!--  WARNING: odd attr is an invalid Attribute Name. -->\n"
                  "\t\t<inner/>\n"
                  "\t</bad-name>\n"
                  "</root>\n");
}

TEST(XMLWriter, MisuseFailsWithItsTextAndStopsTheWriter)
{
    struct Case {
        void (*misuse)(XMLWriter&);
        std::wstring error;
    };
    // In the second case the text has already closed child, so the attribute is aimed at parent,
    // whose start tag ended when child began. The last case reports a stop mismatch because
    // writing text includes stopping an element.
    const Case cases[] = {
        { [](XMLWriter& w) { w.AddAttribute(L"id", L"1"); }, L"No Element Nodes Open for Writing Attributes." },
        { [](XMLWriter& w) {
             w.StartElement(L"parent");
             w.StartElement(L"child");
             w.WriteElementText(L"t");
             w.AddAttribute(L"id", L"1");
         },
          L"Attributes Section already closed for parent" },
        { [](XMLWriter& w) { w.StopElement(); }, L"Stop Element Calls do not match StartElement Calls." },
        { [](XMLWriter& w) { w.WriteElementText(L"t"); }, L"Stop Element Calls do not match StartElement Calls." },
    };
    for (const Case& c : cases) {
        XMLWriter writer;
        c.misuse(writer);
        EXPECT_TRUE(writer.HasFailed());
        EXPECT_EQ(writer.GetErrorText(), c.error);
        // A call that would otherwise be valid is refused once the writer has failed.
        EXPECT_FALSE(writer.StartElement(L"later"));
    }

    // A failed writer leaves the file as it was and says so, however often
    // it is closed.
    std::wstring path = k3test::dataFile("writer/failed.xml");
    std::filesystem::create_directories(std::filesystem::path(Vela::ConvertToString(path)).parent_path());
    k3test::writeTextFile(Vela::ConvertToString(path), "old");
    XMLWriter writer;
    writer.OpenFile(path);
    writer.StartElement(L"a");
    writer.StartElement(L"b");
    writer.WriteElementText(L"x");
    // This stop closes a, since the text already closed b; the next one has nothing left to close.
    writer.StopElement();
    EXPECT_FALSE(writer.StopElement());
    EXPECT_FALSE(writer.CloseFile());
    EXPECT_FALSE(writer.CloseFile());
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_EQ(k3test::readTextFile(Vela::ConvertToString(path)), "old");
}

TEST(XMLWriter, WithoutAPathNothingIsWritten)
{
    XMLWriter writer;
    writer.StartElement(L"a");
    EXPECT_FALSE(writer.CloseFile());
    EXPECT_EQ(writer.GetErrorText(), L"File not Open");
}

TEST(XMLWriter, LongTextsCrossTheStagingBlocksIntact)
{
    std::wstring text;
    // The characters take three, two and four bytes in UTF-8, 900 bytes in total, so a block edge
    // can fall inside a character.
    for (int i = 0; i < 300; i++)
        text += (i % 3 == 0) ? L"\u20AC" : (i % 3 == 1 ? L"\u00E9" : L"\U0001F600");
    std::wstring path = k3test::dataFile("writer/long.xml");
    {
        XMLWriter writer;
        writer.OpenFile(path);
        writer.StartElement(L"t");
        writer.WriteElementText(text);
        EXPECT_TRUE(writer.CloseFile());
    }
    EXPECT_EQ(k3test::readTextFile(Vela::ConvertToString(path)),
              kBom + "<t>" + Vela::ConvertToString(text) + "</t>\n");
}

} // namespace
