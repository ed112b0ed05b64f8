/*
 * Serialises the five tables of a store as XML or as binary sections, chosen by the file
 * extension. Both paths build the whole document in memory, through XMLWriter or a Buffer, and
 * hand it over in one last call whose result they return. VelaPropertiesParser reads the files
 * back, so element names, section codes, byte order and escaping have to change on both sides
 * together.
 */
#include "framework/properties/VelaPropertiesWriter.h"

#include "engine/system/KLog.h"
#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/properties/VelaProperties.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "framework/properties/XMLEscape.h"
#include "framework/properties/XMLWriter.h"
#include "framework/util/StringUtils.h"

#include <bit>
#include <charconv>

namespace Vela {

namespace {

// Low byte first, as the parser's readUint32 expects: 0x01020304 goes out as 04 03 02 01.
void writeInt32(Buffer& buffer, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        buffer.WriteByte(value >> (8 * i));
}

void writeDouble(Buffer& buffer, double value)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; i++)
        buffer.WriteByte(static_cast<uint32_t>(bits >> (8 * i)));
}

// "%f" of the C library, always with '.' whatever the process locale.
std::wstring fixedSix(double value)
{
    char text[400];
    // The longest finite double has 309 digits before the point, so sign, point and six decimals
    // make 317 characters and fit. Small values round away (0.0000004 becomes 0.000000), while the
    // binary format keeps the exact bits.
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::wstring(text, result.ptr);
}

// A section is its kind, its entry count, then key and value of each entry. An empty table still
// writes both header fields, with count 0. Keys stay unescaped because ReadBinaryEntry does not
// unescape them.
template <typename Table, typename WriteValue>
void writeSection(Buffer& buffer, uint32_t kind, const Table& table, WriteValue writeValue)
{
    writeInt32(buffer, kind);
    writeInt32(buffer, static_cast<uint32_t>(table.size()));
    for (const auto& [key, value] : table) {
        buffer.WriteString(key);
        writeValue(value);
    }
}

// WriteElementText also closes the element, so no StopElement follows. It writes its argument as
// it stands, so `text` has to return escaped text.
template <typename Table, typename Text>
void writeElements(XMLWriter& xml, const wchar_t* name, const Table& table, Text text)
{
    for (const auto& [key, value] : table) {
        xml.StartElement(name);
        xml.AddAttribute(L"id", key);
        xml.WriteElementText(text(value));
    }
}

} // namespace

bool VelaPropertiesWriter::Fail(const std::wstring& text)
{
    if (failed)
        return false;
    failed = true;
    errorText = text;
    logMessage("Vela::VelaPropertiesWriter::Fail :Error: %s", ConvertToString(text).c_str());
    return false;
}

bool VelaPropertiesWriter::WritePropertiesFile(const std::wstring& path)
{
    if (!properties)
        return Fail(L"Error: Cannot write NULL Properties Pointer.");
    if (!HasXmlExtension(path))
        return WritePropertiesFileBinary(path);

    const VelaProperties& store = *properties;
    XMLWriter xml;
    xml.OpenFile(path);
    xml.StartElement(L"Properties");
    writeElements(xml, L"Integer", store.Integers(), [](int32_t v) { return std::to_wstring(v); });
    writeElements(xml, L"Boolean", store.Booleans(), [](bool v) { return std::wstring(v ? L"true" : L"false"); });
    writeElements(xml, L"Double", store.Doubles(), fixedSix);
    writeElements(xml, L"String", store.Strings(), XMLEscapeString);
    for (const auto& [key, vector] : store.StringVectors()) {
        // The first inner element closes this start tag. An empty list leaves it open, and
        // StopElement then makes it self-closing, which reads back as an empty list.
        xml.StartElement(L"StringVector");
        xml.AddAttribute(L"id", key);
        for (const std::wstring& element : vector) {
            xml.StartElement(L"String");
            xml.WriteElementText(XMLEscapeString(element));
        }
        xml.StopElement();
    }
    xml.StopElement();
    return xml.CloseFile();
}

bool VelaPropertiesWriter::WritePropertiesFileBinary(const std::wstring& path)
{
    if (!properties)
        return Fail(L"Error: Cannot write NULL Properties Pointer.");

    const VelaProperties& store = *properties;
    Buffer buffer;
    for (uint8_t magic : { 0x73, 0x6B, 0x62, 0x70 })
        buffer.WriteByte(magic);
    // The codes 0 to 4 are those ReadBinaryEntry tells apart. The section order is free for the
    // reader, since each section carries its kind.
    writeSection(buffer, 2, store.Integers(), [&](int32_t v) { writeInt32(buffer, static_cast<uint32_t>(v)); });
    writeSection(buffer, 1, store.Booleans(), [&](bool v) { buffer.WriteByte(v ? 1 : 0); });
    writeSection(buffer, 3, store.Doubles(), [&](double v) { writeDouble(buffer, v); });
    writeSection(buffer, 0, store.Strings(), [&](const std::wstring& v) { buffer.WriteString(XMLEscapeString(v)); });
    writeSection(buffer, 4, store.StringVectors(), [&](const std::vector<std::wstring>& v) {
        writeInt32(buffer, static_cast<uint32_t>(v.size()));
        for (const std::wstring& element : v)
            buffer.WriteString(XMLEscapeString(element));
    });
    return WriteBufferToFile(path, buffer);
}

} // namespace Vela
