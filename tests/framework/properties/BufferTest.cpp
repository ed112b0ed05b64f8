/*
 * Pins down the bit-level layout of Buffer. Bytes can start at any bit position, low bits first,
 * with separate positions for reading and writing. Strings move up to the next whole byte and hold
 * a 16-bit count of UTF-16 units, low byte first, followed by UTF-8. The count is in units and not
 * bytes, so a reader has to decode the text to find the next field, which is why several tests put
 * another field after a string.
 */
#include "framework/properties/Buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vela::Buffer;

std::vector<uint8_t> bytesOf(const Buffer& buffer)
{
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetDataSize());
}

TEST(Buffer, BytesReadBackAndReadingStopsAtTheEnd)
{
    Buffer buffer;
    buffer.WriteByte(0x01);
    buffer.WriteByte(0x102); // only the low 8 bits
    EXPECT_EQ(buffer.GetBitLength(), 16);
    EXPECT_EQ(buffer.ReadByte(), 0x01);
    EXPECT_EQ(buffer.ReadByte(), 0x02);
    EXPECT_TRUE(buffer.AtEnd());
    // A read past the end gives 0 and does not move the position, so it stays at 16.
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.GetReadPosition(), 16);

    buffer.SeekFront();
    uint8_t two[2] = {};
    buffer.ReadBytes(two, 2);
    EXPECT_EQ(two[0], 0x01);
    EXPECT_EQ(two[1], 0x02);

    buffer.Clear();
    EXPECT_EQ(buffer.GetBitLength(), 0);
    EXPECT_EQ(buffer.GetWritePosition(), 0);
    EXPECT_EQ(buffer.GetDataSize(), 0u);
}

TEST(Buffer, BytesAtOddBitPositionsStraddleTwoBytes)
{
    Buffer buffer;
    buffer.WriteByte(0x0F);
    buffer.SetWritePosition(4); // the next byte fills bits 4..11
    buffer.WriteByte(0xA5);
    // The low half of 0xA5 fills the top of byte 0 (0F becomes 5F) and the high half goes to the
    // bottom of byte 1 (0A).
    EXPECT_EQ(bytesOf(buffer), (std::vector<uint8_t>{ 0x5F, 0x0A }));
    EXPECT_EQ(buffer.GetBitLength(), 12);

    buffer.SetReadPosition(4);
    EXPECT_EQ(buffer.ReadByte(), 0xA5);
    EXPECT_EQ(buffer.GetReadPosition(), 12);

    buffer.SetReadPosition(3);
    // 0x5F >> 3 is 0x0B, and 0x0A << 5 is 0x140, which the cast cuts to 0x40. Together they make
    // 0x4B.
    EXPECT_EQ(buffer.ReadByte(), static_cast<uint8_t>((0x5F >> 3) | (0x0A << 5)));

    // Reading never goes past the bytes present: a straddling byte needs both.
    const uint8_t one = 0xFF;
    buffer.SetData(&one, 1);
    buffer.SetReadPosition(4);
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.GetReadPosition(), 4);
}

TEST(Buffer, StringsHaveAUnitCountAndUtf8)
{
    struct Case {
        std::wstring text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { L"", { 0x00, 0x00 } },
        { L"A", { 0x01, 0x00, 0x41 } },
        { L"\u00E9", { 0x01, 0x00, 0xC3, 0xA9 } },
        { L"\u20AC", { 0x01, 0x00, 0xE2, 0x82, 0xAC } },
        // Above U+FFFF: two UTF-16 units, one four-byte sequence.
        { L"\U0001F600", { 0x02, 0x00, 0xF0, 0x9F, 0x98, 0x80 } },
    };
    for (const Case& c : cases) {
        Buffer buffer;
        buffer.WriteString(c.text);
        buffer.WriteByte(0x7E); // the field after the string
        std::vector<uint8_t> expected = c.bytes;
        expected.push_back(0x7E);
        EXPECT_EQ(bytesOf(buffer), expected);
        EXPECT_EQ(buffer.ReadString(), c.text);
        EXPECT_EQ(buffer.ReadByte(), 0x7E);
    }
}

TEST(Buffer, StringsStartOnAByteBoundary)
{
    Buffer buffer;
    buffer.WriteByte(0x01);
    buffer.SetWritePosition(3);
    buffer.WriteString(L"x");
    // Position 3 rounds up to 8; then come two count bytes and one character byte, ending at bit
    // 32. The read from bit 5 rounds up the same way.
    EXPECT_EQ(buffer.GetWritePosition(), 8 + 3 * 8);
    buffer.SetReadPosition(5);
    EXPECT_EQ(buffer.ReadString(), L"x");
}

TEST(Buffer, ShortOrDamagedStringsKeepLaterFieldsInStep)
{
    // Count 5, three characters present: those three.
    {
        Buffer buffer;
        const uint8_t bytes[] = { 0x05, 0x00, 'a', 'b', 'c' };
        buffer.SetData(bytes, sizeof bytes);
        EXPECT_EQ(buffer.ReadString(), L"abc");
        EXPECT_TRUE(buffer.AtEnd());
        EXPECT_EQ(buffer.ReadString(), L""); // even the count is missing
    }
    // Older files: a character above U+FFFF as two encoded surrogates.
    {
        Buffer buffer;
        // The count of 3 covers D83D, DE00 and z. The two surrogates must be joined again into one
        // character.
        const uint8_t bytes[] = { 0x03, 0x00, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80, 'z', 0x01, 0x00, 'q' };
        buffer.SetData(bytes, sizeof bytes);
        EXPECT_EQ(buffer.ReadString(), L"\U0001F600z");
        EXPECT_EQ(buffer.ReadString(), L"q");
    }
    // A broken sequence reads as U+FFFD and the next field is still found.
    {
        Buffer buffer;
        // C0 80 counts as one unit, not two; otherwise the b would be taken for part of the next
        // field.
        const uint8_t bytes[] = { 0x03, 0x00, 'a', 0xC0, 0x80, 'b', 0x01, 0x00, 'q' };
        buffer.SetData(bytes, sizeof bytes);
        EXPECT_EQ(buffer.ReadString(), L"a\uFFFDb");
        EXPECT_EQ(buffer.ReadString(), L"q");
    }
}

TEST(Buffer, OverlongStringsAreCutAtACharacterBoundary)
{
    std::wstring text(Buffer::kMaxStringUnits - 1, L'a');
    text += L"\U0001F600tail"; // the pair would make 65536 units
    Buffer buffer;
    buffer.WriteString(text);
    // The count is 0xFFFE = 65534, one below the maximum: the whole pair is dropped, and with it
    // everything after it.
    EXPECT_EQ(buffer.GetData()[0], 0xFE);
    EXPECT_EQ(buffer.GetData()[1], 0xFF);
    EXPECT_EQ(buffer.ReadString(), std::wstring(Buffer::kMaxStringUnits - 1, L'a'));
    EXPECT_TRUE(buffer.AtEnd());
}

} // namespace
