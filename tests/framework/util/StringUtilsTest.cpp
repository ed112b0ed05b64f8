/*
 * Checks formatting, UTF-8 conversion, case mapping and the number readers. The CommaLocale
 * fixture switches the process to a locale with a decimal comma, so a helper that followed that
 * locale would give different text or numbers. The readers are driven by tables that expectReads
 * runs through both the narrow and the wide form, and DecodeUtf8 has a table of its own for valid,
 * cut and malformed sequences.
 */
#include "framework/util/StringUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Vela;

// Runs a test under a locale whose decimal point is ',' (and restores the
// "C" locale afterwards), so that anything leaning on the process locale
// shows up.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setlocale returns null for a locale that is not installed, so the first one present is
        // used; with none, active stays null and the tests still run under the locale in force.
        for (const char* name : { "ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8" }) {
            if (std::setlocale(LC_ALL, name)) {
                active = name;
                break;
            }
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // The locale really changes C formatting; false (with a message) when the
    // machine has none of the locales (scripts/install-deps makes ru_RU.UTF-8).
    bool commaIsActive() const
    {
        if (!active) {
            std::printf("note: no locale with a decimal comma is installed; the locale check is skipped\n");
            return false;
        }
        char text[16];
        // Plain snprintf does follow the process locale, so a comma here proves that the switch
        // took effect and the checks mean something.
        std::snprintf(text, sizeof(text), "%.1f", 1.5);
        EXPECT_STREQ(text, "1,5") << active;
        return true;
    }

    const char* active = nullptr;
};

TEST_F(CommaLocale, FormattingIgnoresTheProcessLocale)
{
    // Called for its check and its note only; the expectations below hold with or without the
    // comma locale.
    commaIsActive();
    EXPECT_EQ(StrFormat("%.2f|%g|%d|%s", 1.5, 0.25, -42, "été"), "1.50|0.25|-42|été");
    // In the wide form %ls takes wide text and %s takes narrow UTF-8, which is decoded on the way.
    EXPECT_EQ(WStrFormat(L"%.3f %ls %s", 2.125, L"Привет €", "мир"), L"2.125 Привет € мир");
    double value = 0;
    EXPECT_TRUE(StringToDouble(std::string("3.75"), value));
    EXPECT_EQ(value, 3.75);
    EXPECT_FALSE(StringToDouble(std::string("3,75"), value));
    // The process locale is left as it was.
    if (commaIsActive()) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
}

TEST_F(CommaLocale, ConversionsAreUtf8)
{
    // The last four bytes are U+1D11E, a character beyond 16 bits that has to survive the trip
    // both ways.
    const std::string narrow = "Привет € \xF0\x9D\x84\x9E";
    const std::wstring wide = L"Привет € \U0001D11E";
    EXPECT_EQ(ConvertToWString(narrow), wide);
    EXPECT_EQ(ConvertToString(wide), narrow);
    EXPECT_EQ(StringToWString(narrow), wide);
    EXPECT_EQ(WStringToString(wide), narrow);
    // One bad sequence empties the whole result; the valid start of the text is not returned.
    EXPECT_EQ(ConvertToWString("ok \xC3"), L"");
    EXPECT_EQ(ConvertToString(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
    // Case is mapped one character to one character, so ß, whose usual capital form is the two
    // letters SS, stays as it is.
    EXPECT_EQ(ToUpper(L"straße école привет ǆ"), L"STRAßE ÉCOLE ПРИВЕТ Ǆ");
    EXPECT_EQ(ToLower(L"ÉCOLE ПРИВЕТ ABC"), L"école привет abc");
}

TEST(StrFormat, LongResults)
{
    std::string longText(5000, 'x');
    EXPECT_EQ(StrFormat("<%s>", longText.c_str()), "<" + longText + ">");
    std::wstring two = std::wstring(200, L'é');
    // The 200 letters take 400 bytes in UTF-8, so the byte length and the character count differ
    // here.
    EXPECT_EQ(WStrFormat(L"%ls", two.c_str()), two);
    EXPECT_EQ(WStrFormat(L"%5000d", 7).size(), 5000u);
    EXPECT_EQ(StrFormat("%159d", 1).size(), 159u);
    EXPECT_EQ(StrFormat("%160d", 1).size(), 160u);
    // Beyond the last buffer, and narrow text that is no UTF-8: empty.
    EXPECT_EQ(StrFormat("%1400000d", 7), "");
    EXPECT_EQ(WStrFormat(L"%1400000d", 7), L"");
    EXPECT_EQ(WStrFormat(L"%s", "bad \xC3"), L"");
}

template <typename Value>
struct ReadCase {
    const char* text;
    bool ok;
    // Also checked when ok is false: each rejected row in the tables expects 0.
    Value value;
};

// Runs a table through the narrow and the wide form of a reader.
template <typename Value, size_t N, typename Reader>
void expectReads(const ReadCase<Value> (&cases)[N], Reader read)
{
    for (const ReadCase<Value>& c : cases) {
        std::string narrow = c.text;
        // Widening char by char is right only for ASCII, so the table texts must stay ASCII.
        std::wstring wide(narrow.begin(), narrow.end());
        // Starts at 99, a value no row expects, so a reader that fails without storing 0 is
        // caught.
        Value fromNarrow = 99;
        Value fromWide = 99;
        EXPECT_EQ(read(std::string_view(narrow), fromNarrow), c.ok) << c.text;
        EXPECT_EQ(read(std::wstring_view(wide), fromWide), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(fromNarrow, c.value) << c.text;
        EXPECT_DOUBLE_EQ(fromWide, c.value) << c.text;
    }
}

TEST(NumberReaders, StringToInt)
{
    // An x is accepted only as the second character, after 0 or a minus sign, and makes the rest
    // hexadecimal: -x10 is -16, while -0x5, x5 and 1x5 fail. A prefix without digits reads as 0.
    // Large values wrap modulo 2^32, so 4294967297 gives 1 and 0xFFFFFFFF gives -1.
    const ReadCase<int> cases[] = {
        { "0", true, 0 },          { "42", true, 42 },          { "-12", true, -12 },
        { "0x1F", true, 31 },      { "0Xff", true, 255 },       { "0x", true, 0 },
        { "-", true, 0 },          { "-x10", true, -16 },       { "0xFFFFFFFF", true, -1 },
        { "2147483648", true, INT_MIN }, { "4294967297", true, 1 },
        { "", false, 0 },          { "+5", false, 0 },          { " 5", false, 0 },
        { "5 ", false, 0 },        { "1a", false, 0 },          { "0x1G", false, 0 },
        { "00x5", false, 0 },      { "-0x5", false, 0 },        { "x5", false, 0 },
        { "1x5", false, 0 },       { "0xx5", false, 0 },        { "--1", false, 0 },
    };
    // The auto parameter lets one lambda accept both string views and pick the matching overload.
    expectReads(cases, [](auto text, int& value) { return StringToInt(text, value); });
}

TEST(NumberReaders, StringToDouble)
{
    // Accepted are an optional minus sign, digits and at most one point, with digits allowed to be
    // missing on either side of it; even a lone point reads as 0. Exponents, spaces, a plus sign
    // and nan are refused.
    const ReadCase<double> cases[] = {
        { "0", true, 0 },        { "-0.5", true, -0.5 },  { "12.375", true, 12.375 },
        { "1.", true, 1 },       { ".", true, 0 },        { ".25", true, 0.25 },
        { "-3", true, -3 },      { "100.01", true, 100.01 },
        { "", false, 0 },        { "1e3", false, 0 },     { "+1", false, 0 },
        { " 1", false, 0 },      { "1 ", false, 0 },      { "1.2.3", false, 0 },
        { "3,5", false, 0 },     { "--1", false, 0 },     { "nan", false, 0 },
    };
    expectReads(cases, [](auto text, double& value) { return StringToDouble(text, value); });
}

TEST(DecodeUtf8, Table)
{
    // The available count is what the decoder may read and can be less than the bytes given, as in
    // the last row, where it is 0. A length of 0 means rejected. Several rows sit on a boundary:
    // E0 A0 80 is U+0800, the smallest three-byte character, while E0 9F BF would be an overlong
    // U+07FF.
    struct Case {
        std::vector<unsigned char> bytes;
        size_t available;
        int length;
        uint32_t character;
    } cases[] = {
        { { 'A' }, 1, 1, 'A' },
        { { 0xC3, 0xA9 }, 2, 2, 0xE9 },
        { { 0xC3, 0xA9 }, 1, 0, 0 },                     // cut short
        { { 0xE2, 0x82, 0xAC }, 3, 3, 0x20AC },
        { { 0xE2, 0x82, 0xAC }, 2, 0, 0 },
        { { 0xE0, 0xA0, 0x80 }, 3, 3, 0x800 },
        { { 0xEF, 0xBF, 0xBD }, 3, 3, 0xFFFD },
        { { 0xF0, 0x9D, 0x84, 0x9E }, 4, 4, 0x1D11E },   // kept whole
        { { 0xF4, 0x8F, 0xBF, 0xBF }, 4, 4, 0x10FFFF },
        { { 0xC0, 0x80 }, 2, 0, 0 },                     // overlong forms
        { { 0xC1, 0xBF }, 2, 0, 0 },
        { { 0xE0, 0x9F, 0xBF }, 3, 0, 0 },
        { { 0xF0, 0x8F, 0xBF, 0xBF }, 4, 0, 0 },
        { { 0xF8, 0x87, 0xBF, 0xBF, 0xBF }, 5, 0, 0 },
        { { 0xED, 0xA0, 0x80 }, 3, 0, 0 },               // surrogates
        { { 0xED, 0xBF, 0xBF }, 3, 0, 0 },
        { { 0xEF, 0xBF, 0xBE }, 3, 0, 0 },               // U+FFFE, U+FFFF
        { { 0xEF, 0xBF, 0xBF }, 3, 0, 0 },
        { { 0xF4, 0x90, 0x80, 0x80 }, 4, 0, 0 },         // beyond Unicode
        { { 0xF8, 0x88, 0x80, 0x80, 0x80 }, 5, 0, 0 },
        { { 0x80 }, 1, 0, 0 },                           // stray continuation
        { { 0xC3, 0x28 }, 2, 0, 0 },
        { { 0xFC, 0x84, 0x80, 0x80, 0x80, 0x80 }, 6, 0, 0 },
        { { 0xFF }, 1, 0, 0 },
        { { 'A' }, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const unsigned char* cursor = c.bytes.data();
        wchar_t character = L'?';
        int length = DecodeUtf8(cursor, c.available, character);
        std::string label = testing::PrintToString(c.bytes);
        EXPECT_EQ(length, c.length) << label;
        // The cursor moves by exactly the returned length, so after a rejection it still points at
        // the offending byte.
        EXPECT_EQ(cursor, c.bytes.data() + length) << label;
        if (length > 0) {
            EXPECT_EQ(static_cast<uint32_t>(character), c.character) << label;
        }
    }
    // The narrow-pointer form walks a string.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC";
    const char* cursor = text.data();
    size_t left = text.size();
    std::wstring decoded;
    wchar_t character;
    // The decoder advances the cursor but not the count, so the caller subtracts each length. Here
    // left goes 6, 5, 3, 0, and with nothing left the decoder returns 0 and ends the loop.
    while (int length = DecodeUtf8(cursor, left, character)) {
        decoded += character;
        left -= static_cast<size_t>(length);
    }
    EXPECT_EQ(decoded, L"aé€");
    EXPECT_EQ(left, 0u);
}

} // namespace
