#pragma once

#include "framework/properties/Buffer.h"

#include <cstddef>
#include <cstdint>

// Little-endian fields of the player's save files, read and written one byte
// at a time so the layout never depends on the compiler's structs. Reading
// past the end of the data gives zeros, which is what a short file means.
class SaveFileFields {
public:
    // What the player is told of a save file that cannot be used.
    static constexpr const wchar_t* kOtherVersionText = L"Save file version is not equal to current one";
    static constexpr const wchar_t* kCutShortText = L"Save file is cut short";

    static int32_t ReadInt32(Vela::Buffer& buffer);
    static void WriteInt32(Vela::Buffer& buffer, int32_t value);
    static uint16_t ReadUInt16(Vela::Buffer& buffer);
    static void WriteUInt16(Vela::Buffer& buffer, uint16_t value);
    static bool ReadFlag(Vela::Buffer& buffer) { return buffer.ReadByte() != 0; }
    static void WriteFlag(Vela::Buffer& buffer, bool value) { buffer.WriteByte(value ? 1 : 0); }
    static void Skip(Vela::Buffer& buffer, size_t bytes);
    static void WriteZeros(Vela::Buffer& buffer, size_t bytes);
};
