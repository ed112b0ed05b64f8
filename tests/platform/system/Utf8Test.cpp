/*
 * Pins down how UTF-8 bytes and scalar values convert into each other, and what becomes of input
 * with no valid form. One table drives the strict reader, the replacing reader and the encoder
 * over the same bytes, so they cannot drift apart unnoticed. A second test feeds the encoder
 * values outside the scalar range and checks that a refusal leaves no partial output.
 */
#include "platform/system/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Utf8;

TEST(Utf8, EverySequenceDecodesOrIsReplacedAsAWhole)
{
    constexpr char32_t R = Utf8::kReplacement;
    const struct {
        const char* bytes;
        std::u32string replaced; // what the replacing reader gives
    } cases[] = {
        { "a", U"a" },
        { "\xC3\xA9", U"\u00E9" },
        { "\xE0\xA0\x80", U"\u0800" },
        { "\xED\x9F\xBF", U"\uD7FF" },                      // just below the surrogates
        { "\xEE\x80\x80", U"\uE000" },                      // just above them
        { "\xEF\xBF\xBF", U"\uFFFF" },                      // a noncharacter is still well-formed
        { "\xF0\x90\x80\x80", U"\U00010000" },
        { "\xF4\x8F\xBF\xBF", U"\U0010FFFF" },
        { "\xC0\x80", { R } },                              // overlong NUL
        { "\xC1\xBF", { R } },
        { "\xE0\x9F\xBF", { R } },                          // overlong three-byte form
        { "\xF0\x8F\xBF\xBF", { R } },                      // overlong four-byte form
        { "\xED\xA0\x80", { R } },                          // encoded surrogates
        { "\xED\xBF\xBF", { R } },
        { "\xF4\x90\x80\x80", { R } },                      // above U+10FFFF
        { "\xF5\x80\x80\x80", { R } },
        { "\xF8\x88\x80\x80\x80", { R } },                  // five- and six-byte forms
        { "\xFC\x84\x80\x80\x80\x80", { R } },
        { "\xFE", { R } },
        { "\xFF", { R } },
        { "\x80", { R } },                                  // stray continuation bytes
        { "\xBF\x80z", { R, U'z' } },
        { "\xC3", { R } },                                  // cut short
        { "\xE2\x82", { R } },
        { "\xF0\x9F\x98", { R } },
        { "\xC3(", { R, U'(' } },                           // a continuation byte missing
        { "\xE2(\xA1", { R, U'(', R } },
        { "a\xC0\x80" "b", { U'a', R, U'b' } },
    };
    for (const auto& c : cases) {
        const std::string text = c.bytes;
        const std::string label = ::testing::PrintToString(text);
        // The expected text decides what the strict reader must do: a U+FFFD in it marks the bytes
        // as malformed. A case spelling a genuine U+FFFD (EF BF BD) would be taken for a bad one.
        const bool wellFormed = c.replaced.find(R) == std::u32string::npos;
        // Starts non-empty so that a refused conversion has to clear it; an empty start would pass
        // even if the reader left its output alone.
        std::u32string strict = U"old";
        EXPECT_EQ(Utf8::toScalars(text, strict), wellFormed) << label;
        EXPECT_EQ(strict, wellFormed ? c.replaced : U"") << label;
        EXPECT_EQ(Utf8::toScalarsReplacing(text), c.replaced) << label;
        if (wellFormed) {
            std::string back;
            ASSERT_TRUE(Utf8::fromScalars(c.replaced, back)) << label;
            EXPECT_EQ(back, text) << "the encoder writes the same shortest form: " << label;
        }
    }
}

TEST(Utf8, OnlyScalarValuesAreEncoded)
{
    char bytes[Utf8::kMaxLength] = { 'x', 'x', 'x', 'x' };
    // Both ends of the high and low surrogate ranges, the first value past U+10FFFF, and the
    // largest 32-bit value.
    for (char32_t value : { 0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu }) {
        EXPECT_EQ(Utf8::encode(value, bytes), 0u) << static_cast<uint32_t>(value);
        EXPECT_EQ(bytes[0], 'x') << "nothing written";
    }
    std::string out = "old";
    // The valid 'a' before the lone surrogate must not survive: failure gives empty text, not the
    // part already converted.
    EXPECT_FALSE(Utf8::fromScalars(U"a\xD800", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(Utf8::encode(0, bytes), 1u) << "NUL is a character of its own";
    EXPECT_EQ(bytes[0], '\0');
    EXPECT_EQ(Utf8::decode(nullptr, 0).length, 0u);
}

} // namespace
