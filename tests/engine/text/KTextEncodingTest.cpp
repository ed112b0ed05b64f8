/*
 * Tests the conversion between code points and encoded text, and the character set gathered from
 * texts. Encoding and decoding share a position that counts units of the encoding, not bytes, and
 * moves past what was written or read. Decoding runs forward from a character's start or backward
 * from its end. The character set is stored by one call and fetched by another, so a later test
 * replaces what an earlier one stored.
 */
#include "engine/text/KTextCharacterSet.h"
#include "engine/text/KTextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> encode(int32_t encoding, uint32_t code)
{
    uint8_t buffer[16] = {};
    int32_t position = 0;
    encodeCharacter(encoding, buffer, position, code);
    // Turns the position into bytes: 0x1F600 as a surrogate pair moves it by 2 units, which is 4
    // bytes. UTF-32 is tested first, because the comparison after it relies on the order of the
    // encoding numbers. An unknown encoding leaves the position at 0, so the result is empty
    // whatever the unit size.
    int32_t unitBytes = encoding == K_ENC_UTF32 ? 4 : encoding >= K_ENC_UTF16 ? 2 : 1;
    return std::vector<uint8_t>(buffer, buffer + position * unitBytes);
}

TEST(TextEncoding, EncodesEachEncodingsUnits)
{
    // Codes an encoding cannot hold become a question mark, such as 0x100 in Latin-1 or 0x110000
    // in UTF-8. The unswapped rows list bytes as a little-endian machine stores them, so 0x20AC is
    // AC 20.
    struct Case {
        int32_t encoding;
        uint32_t code;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { K_ENC_LATIN1, 0xE9, { 0xE9 } },
        { K_ENC_LATIN1, 0x100, { '?' } },
        { K_ENC_UTF8, 0x7F, { 0x7F } },
        { K_ENC_UTF8, 0x7FF, { 0xDF, 0xBF } },
        { K_ENC_UTF8, 0xFFFF, { 0xEF, 0xBF, 0xBF } },
        { K_ENC_UTF8, 0x10FFFF, { 0xF4, 0x8F, 0xBF, 0xBF } },
        { K_ENC_UTF8, 0x110000, { '?' } },
        { K_ENC_UTF16, 0x20AC, { 0xAC, 0x20 } },
        { K_ENC_UTF16_PAIRS, 0x1F600, { 0x3D, 0xD8, 0x00, 0xDE } },
        { K_ENC_UTF16, 0x110000, { '?', 0 } },
        { K_ENC_UTF16_SWAPPED, 0x1F600, { 0xD8, 0x3D, 0xDE, 0x00 } },
        { K_ENC_UTF32, 0x1F600, { 0x00, 0xF6, 0x01, 0x00 } },
        { 9, 'a', {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode(c.encoding, c.code), c.bytes) << "encoding " << c.encoding << " code " << c.code;
}

TEST(TextEncoding, DecodingInvertsEncodingBothWays)
{
    // Includes both sides of a UTF-8 length change: 0x7FF is the last code of two bytes and 0x800
    // the first of three, while 0x10000 is the first of four and needs a surrogate pair in UTF-16.
    const uint32_t codes[] = { 'A', 0xE9, 0x7FF, 0x800, 0x20AC, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF };
    for (int32_t encoding : { K_ENC_UTF8, K_ENC_UTF16_PAIRS, K_ENC_UTF16_SWAPPED, K_ENC_UTF32 }) {
        uint8_t text[128] = {};
        int32_t end = 0;
        for (uint32_t code : codes)
            encodeCharacter(encoding, text, end, code);
        int32_t position = 0;
        for (uint32_t code : codes)
            EXPECT_EQ(decodeCharacter(encoding, text, position, true), code) << "encoding " << encoding;
        EXPECT_EQ(position, end);
        // Goes on from the end position the forward pass left; testing before the decrement lets
        // the unsigned index reach 0 without wrapping.
        for (size_t i = std::size(codes); i-- > 0;)
            EXPECT_EQ(decodeCharacter(encoding, text, position, false), codes[i]) << "encoding " << encoding;
        EXPECT_EQ(position, 0);
    }
}

TEST(TextEncoding, ByteSwappedSurrogatePairDecodesToItsCodePoint)
{
    // The units are D83D and DE00: 0x3D shifted left by 10 is 0xF400, plus 0x200 from the second
    // half, plus 0x10000, gives 0x1F600.
    const uint8_t text[] = { 0xD8, 0x3D, 0xDE, 0x00, 0, 0 };
    int32_t position = 0;
    EXPECT_EQ(decodeCharacter(K_ENC_UTF16_SWAPPED, text, position, true), 0x1F600u);
    EXPECT_EQ(position, 2);
}

TEST(TextEncoding, SteppingBackOverASurrogatePairDependsOnTheEncoding)
{
    const char16_t text[] = { u'a', 0xD83D, 0xDE00, 0 };
    // Position 3 lies just past the pair. Plain UTF-16 steps back one unit and returns the second
    // half alone, while the pairs encoding steps back two and joins them.
    int32_t position = 3;
    EXPECT_EQ(decodeCharacter(K_ENC_UTF16, text, position, false), 0xDE00u);
    EXPECT_EQ(position, 2);
    position = 3;
    EXPECT_EQ(decodeCharacter(K_ENC_UTF16_PAIRS, text, position, false), 0x1F600u);
    EXPECT_EQ(position, 1);
}

TEST(TextEncoding, MalformedUtf8)
{
    // A character cut short by the end of the string decodes to 0 and leaves the position on the
    // terminator, not beyond it, so a loop that stops at 0 stays inside the string.
    struct Case {
        std::string bytes;
        uint32_t code;
        int32_t next;
    } cases[] = {
        { "\xC3", 0, 1 },             // the string ends inside the character
        { "\xE2\x82", 0, 2 },
        { "\x80z", 0x80, 1 },         // a stray continuation byte is returned as it is
        { "\xFFz", 0xFF, 1 },
    };
    for (const Case& c : cases) {
        int32_t position = 0;
        EXPECT_EQ(decodeCharacter(K_ENC_UTF8, c.bytes.c_str(), position, true), c.code);
        EXPECT_EQ(position, c.next);
    }
    // Backward lands on the lead byte.
    const char* text = "a\xE2\x82\xAC";
    int32_t position = 4;
    EXPECT_EQ(decodeCharacter(K_ENC_UTF8, text, position, false), 0x20ACu);
    EXPECT_EQ(position, 1);
}

TEST(TextEncoding, UnknownEncodingReturnsItsNumberAndStays)
{
    int32_t position = 0;
    // The result is not 0 and the position does not move, so a caller looping until 0 would not
    // end with an unknown encoding.
    EXPECT_EQ(decodeCharacter(6, "abc", position, true), 6u);
    EXPECT_EQ(position, 0);
}

TEST(TextCharacterSet, StartsWithAsciiAndAddsNewCharactersSorted)
{
    // The second entry is null and must be skipped without harm.
    const char* strings[] = { "zz\xC3\xA9\xEF\xBB\xBF\t\xEF\xBF\xBD\xE4\xB8\xAD", nullptr };
    const void* texts[] = { strings[0], strings[1] };
    EXPECT_TRUE(setTextCharacterSet(2, texts, K_ENC_UTF8));
    KTextCharacterSet set = getTextCharacterSet();
    EXPECT_EQ(set.encoding, K_ENC_UTF8);
    // U+FFFD belongs to the 97 starting characters, which is why it adds nothing here yet is the
    // last code of the sorted set.
    ASSERT_EQ(set.codes.size(), 97u + 2u); // é and 中; z, BOM, tab and U+FFFD add nothing
    EXPECT_TRUE(std::is_sorted(set.codes.begin(), set.codes.end()));
    EXPECT_EQ(set.codes.front(), 0x20u);
    EXPECT_EQ(set.codes.back(), 0xFFFDu);
    // Counts the different high bytes among the codes, here 00, 4E and FF.
    EXPECT_EQ(set.codePages, 3); // page 0, U+4E2D, U+FFFD
    EXPECT_EQ(getTextCharacterSetEncoding(), K_ENC_UTF8);
}

TEST(TextCharacterSet, KeepsAtMost2048Characters)
{
    std::u32string many;
    for (uint32_t code = 0x4E00; code < 0x4E00 + 3000; ++code)
        many.push_back(code);
    const void* texts[] = { many.c_str() };
    // False reports that characters were left out. The 97 starting characters leave room for 1951
    // of the 3000, and the first ones in the text win: 0x4E00 is in, the last code is not.
    EXPECT_FALSE(setTextCharacterSet(1, texts, K_ENC_UTF32));
    KTextCharacterSet set = getTextCharacterSet();
    EXPECT_EQ(set.codes.size(), 2048u);
    EXPECT_TRUE(std::binary_search(set.codes.begin(), set.codes.end(), 0xFFFDu));
    EXPECT_TRUE(std::binary_search(set.codes.begin(), set.codes.end(), 0x4E00u));
    EXPECT_FALSE(std::binary_search(set.codes.begin(), set.codes.end(), 0x4E00u + 2999));
}

} // namespace
