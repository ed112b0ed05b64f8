/*
 * Splits integers into bytes and joins them again, lowest byte first, moving through the buffer as
 * it goes, so callers must read fields in the order they were written.
 */
#include "game/frontend/profiles/SaveFileFields.h"

int32_t SaveFileFields::ReadInt32(Vela::Buffer& buffer)
{
    uint32_t value = 0;
    // Bytes 2C 01 00 00 give 0x2C + 0x100 = 300; the sum stays unsigned until the final cast.
    for (int shift = 0; shift < 32; shift += 8)
        value |= static_cast<uint32_t>(buffer.ReadByte()) << shift;
    return static_cast<int32_t>(value);
}

void SaveFileFields::WriteInt32(Vela::Buffer& buffer, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        buffer.WriteByte((bits >> shift) & 0xFF);
}

uint16_t SaveFileFields::ReadUInt16(Vela::Buffer& buffer)
{
    // Read in its own statement because the operands of | have no fixed order, and the two bytes
    // could swap.
    const uint32_t low = buffer.ReadByte();
    return static_cast<uint16_t>(low | (static_cast<uint32_t>(buffer.ReadByte()) << 8));
}

void SaveFileFields::WriteUInt16(Vela::Buffer& buffer, uint16_t value)
{
    buffer.WriteByte(value & 0xFF);
    buffer.WriteByte(value >> 8);
}

void SaveFileFields::Skip(Vela::Buffer& buffer, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        buffer.ReadByte();
}

void SaveFileFields::WriteZeros(Vela::Buffer& buffer, size_t bytes)
{
    for (size_t i = 0; i < bytes; i++)
        buffer.WriteByte(0);
}
