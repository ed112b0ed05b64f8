/*
 * Pins down how attribute text becomes integers, colours, booleans and strings, first through the
 * free parse functions and then through XmlAttribute, which wraps a pugi attribute. Malformed text
 * gives a plain value such as 0 or false rather than an error. Most tables pair an input with its
 * result, and a failed check there prints the input.
 */
#include "ui/xml/XmlAttribute.h"
#include "ui/xml/XmlValues.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Vela;

namespace {

struct IntCase {
    const char* text;
    int32_t expected;
};

// The 32-bit reader's results, including where a 64-bit `long` would differ.
TEST(XmlValues, IntegersDetectTheirBaseAndKeep32BitLimits)
{
    // A leading 0 selects octal, so "010" is 8 and "08" stops at the 8 with 0. Values out of range
    // clamp: 0xFFFFFFFF becomes INT32_MAX and does not wrap to -1.
    const IntCase cases[] = {
        { "010", 8 },           { "08", 0 },          { "0x1F", 31 },       { "0X1f", 31 },
        { "12px", 12 },         { "abc", 0 },         { "", 0 },            { "  -42", -42 },
        { "+7", 7 },            { "2147483647", 2147483647 },
        { "2147483648", INT32_MAX },                  { "0xFFFFFFFF", INT32_MAX },
        { "-2147483648", INT32_MIN },                 { "-2147483649", INT32_MIN },
        { "99999999999999999999999", INT32_MAX },
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(ParseXmlInt(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseXmlInt(nullptr), 0);
}

TEST(XmlValues, UnsignedAndColoursWrapNegativesAndSaturate)
{
    EXPECT_EQ(ParseXmlUnsigned("0xFFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseXmlUnsigned("-1"), 0xFFFFFFFFu);
    // The minus negates modulo 2^32, so -5 is 2^32 - 5; a magnitude beyond 32 bits saturates
    // instead.
    EXPECT_EQ(ParseXmlUnsigned("-5"), 0xFFFFFFFBu);
    EXPECT_EQ(ParseXmlUnsigned("0x100000000"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseXmlUnsigned("--5"), 0u);
    EXPECT_EQ(ParseXmlUnsigned("017"), 15u);

    EXPECT_EQ(ParseXmlColour("0x80FF0000"), 0x80FF0000u); // alpha kept
    EXPECT_EQ(ParseXmlColour("0x00FF0000"), 0xFFFF0000u); // top byte 0 is opaque
    EXPECT_EQ(ParseXmlColour("0x123456"), 0xFF123456u);
    // Empty text reads as 0, whose top byte is 0 too, so the result is opaque black.
    EXPECT_EQ(ParseXmlColour(""), 0xFF000000u);
}

TEST(XmlValues, BooleansLookAtTheFirstCharacterOnly)
{
    for (const char* text : { "1", "yes", "True", "t", "Y", "10" })
        EXPECT_TRUE(ParseXmlBool(text)) << text;
    // "on" fails at its o and " 1" at the space: blanks are not skipped here, unlike in the
    // integer readers.
    for (const char* text : { "0", "no", "false", "on", "", " 1", "F" })
        EXPECT_FALSE(ParseXmlBool(text)) << text;
    EXPECT_FALSE(ParseXmlBool(nullptr));
}

TEST(XmlValues, DecimalPrefixStopsAtTheFirstNonDigit)
{
    // Base ten only, so "0x10" stops at the x with 0. Overflow gives 0 where ParseXmlInt clamps.
    const IntCase cases[] = {
        { "12abc", 12 }, { "abc", 0 }, { "  -7x", -7 }, { "010", 10 }, { "0x10", 0 },
        { "2147483647", INT32_MAX }, { "-2147483648", INT32_MIN }, { "2147483648", 0 }, { "", 0 },
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(ParseDecimalPrefix(c.text), c.expected) << '"' << c.text << '"';
}

TEST(XmlAttribute, ReadsTheAttributeItHoldsAndEmptyHandlesAsNothing)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<e i="010" f="2.5" nf="many" b="yes" s="text"/>)"));
    pugi::xml_node e = document.child("e");
    EXPECT_EQ(XmlAttribute(e.attribute("i")).AsInt(), 8);
    EXPECT_FLOAT_EQ(XmlAttribute(e.attribute("f")).AsFloat(), 2.5f);
    EXPECT_FLOAT_EQ(XmlAttribute(e.attribute("nf")).AsFloat(), 0.0f);
    EXPECT_TRUE(XmlAttribute(e.attribute("b")).AsBool());
    EXPECT_EQ(XmlAttribute(e.attribute("s")).AsString(), "text");

    XmlAttribute missing(e.attribute("none"));
    EXPECT_EQ(missing.AsInt(), 0);
    EXPECT_FLOAT_EQ(missing.AsFloat(), 0.0f);
    EXPECT_FALSE(missing.AsBool());
    EXPECT_EQ(missing.AsString(), "");
}

} // namespace
