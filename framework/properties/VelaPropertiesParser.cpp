#include "framework/properties/VelaPropertiesParser.h"

#include "engine/system/KLog.h"
#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/properties/VelaProperties.h"
#include "framework/properties/XMLEscape.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <bit>
#include <pugixml.hpp>

namespace Vela {

namespace {

// The writer escapes texts and keys itself ("&nbsp;" and "&cr;" included),
// so the reader takes them raw and reverses that escaping; tabs in keys stay
// tabs, and a value of one blank is kept rather than dropped as white space
// between elements.
constexpr unsigned kPropertyParseOptions =
    (pugi::parse_default & ~(pugi::parse_escapes | pugi::parse_wconv_attribute)) | pugi::parse_ws_pcdata_single;

std::wstring wideText(const char* utf8)
{
    return XMLUnescapeString(ConvertToWString(utf8));
}

// CDATA is taken as it stands: nothing in it was escaped.
std::wstring elementText(const pugi::xml_node& element)
{
    pugi::xml_node text = element.first_child();
    if (text.type() == pugi::node_cdata)
        return ConvertToWString(text.value());
    return wideText(text.value());
}

uint32_t readUint32(Buffer& buffer)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++)
        value |= static_cast<uint32_t>(buffer.ReadByte()) << (8 * i);
    return value;
}

double readDouble(Buffer& buffer)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++)
        bits |= static_cast<uint64_t>(buffer.ReadByte()) << (8 * i);
    return std::bit_cast<double>(bits);
}

// The field readers of the binary files note a field that runs past the end
// in `cut`: missing bytes would read as zeros and make up values.
bool binaryBytesLeft(const Buffer& buffer, int32_t bytes, bool& cut)
{
    if (!cut && (buffer.GetBitLength() - buffer.GetReadPosition()) / 8 < bytes)
        cut = true;
    return !cut;
}

uint32_t takeBinaryUint32(Buffer& buffer, bool& cut)
{
    return binaryBytesLeft(buffer, 4, cut) ? readUint32(buffer) : 0;
}

std::wstring takeBinaryString(Buffer& buffer, bool& cut)
{
    if (!binaryBytesLeft(buffer, 2, cut))
        return {};
    const int32_t start = buffer.GetReadPosition();
    const size_t low = buffer.ReadByte();
    const size_t count = low | static_cast<size_t>(buffer.ReadByte()) << 8;
    buffer.SetReadPosition(start);
    std::wstring text = buffer.ReadString();
    size_t units = 0;
    for (wchar_t character : text)
        units += static_cast<uint32_t>(character) > 0xFFFF ? 2 : 1;
    if (units < count)
        cut = true;
    return text;
}

bool parseBoolean(const std::wstring& text, bool& value)
{
    std::wstring upper = ToUpper(text);
    if (upper == L"1" || upper == L"YES" || upper == L"ON" || upper == L"TRUE") {
        value = true;
        return true;
    }
    if (upper == L"0" || upper == L"NO" || upper == L"OFF" || upper == L"FALSE") {
        value = false;
        return true;
    }
    return false;
}

} // namespace

bool HasXmlExtension(const std::wstring& path)
{
    return ToLower(GetFileExtension(path)) == L"xml";
}

VelaPropertiesParser::VelaPropertiesParser(VelaProperties* target)
    : properties(target)
{
}

bool VelaPropertiesParser::ParsePropertiesFile(const std::wstring& path)
{
    if (!HasXmlExtension(path))
        return ParsePropertiesFileBinary(path);

    std::string narrow = ConvertToString(path);
    pugi::xml_document document;
    pugi::xml_parse_result result;
    if (!narrow.empty() && narrow[0] == '/') {
        // A per-user file (the player's settings): from the disk, not from
        // the content, which only knows relative names.
        Buffer buffer;
        if (ReadBufferFromFile(path, buffer, true))
            result = document.load_buffer(buffer.GetData(), buffer.GetDataSize(), kPropertyParseOptions);
        else
            result.status = pugi::status_file_not_found;
    } else {
        result = LoadXmlFile(document, narrow.c_str(), kPropertyParseOptions);
    }
    if (!result) {
        logMessage("Vela::VelaPropertiesParser::ParsePropertiesFile :Warning: Properties File cannot be parsed: "
                   "\"%s\", because of \"%s\".",
                   narrow.c_str(), result.description());
        return false;
    }
    if (!properties)
        logMessage("Vela::VelaPropertiesParser::ParsePropertiesFile :Warning: Attempting to Parse Properties File "
                   "\"%s\" with NULL Properties Pointer.",
                   narrow.c_str());
    ReadXml(document);
    return !failed;
}

void VelaPropertiesParser::ReadXml(const pugi::xml_document& document)
{
    pugi::xml_node root = document.child("Properties");
    if (!root) {
        failed = true;
        return;
    }
    // Without a store the file is still read and checked.
    VelaProperties scratch;
    VelaProperties& target = properties ? *properties : scratch;
    for (pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element || ReadXmlValue(element, target))
            continue;
        // One damaged value costs that value only: the rest of a settings or
        // profile file is still read, and so survives the next save.
        failed = true;
        logMessage("Vela::VelaPropertiesParser::ReadXml :Warning: %s \"%s\" skipped: \"%s\" is no valid value.",
                   element.name(), element.attribute("id").value(), element.child_value());
    }
}

bool VelaPropertiesParser::ReadXmlValue(const pugi::xml_node& element, VelaProperties& target)
{
    std::string name = element.name();
    std::wstring key = wideText(element.attribute("id").value());
    std::wstring text = elementText(element);
    if (name == "String") {
        target.SetString(key, text);
    } else if (name == "Boolean") {
        bool value = false;
        if (!parseBoolean(text, value))
            return false;
        target.SetBoolean(key, value);
    } else if (name == "Integer") {
        int value = 0;
        if (!StringToInt(text, value))
            return false;
        target.SetInteger(key, value);
    } else if (name == "Double") {
        double value = 0.0;
        if (!StringToDouble(text, value))
            return false;
        target.SetDouble(key, value);
    } else if (name == "StringVector") {
        // Written by the writer, so read back too.
        std::vector<std::wstring> vector;
        for (pugi::xml_node item : element.children("String"))
            vector.push_back(elementText(item));
        target.SetStringVector(key, vector);
    }
    return true;
}

bool VelaPropertiesParser::ParsePropertiesFileBinary(const std::wstring& path)
{
    std::string narrow = ConvertToString(path);
    if (!properties)
        logMessage("Vela::VelaPropertiesParser::ParsePropertiesFileBinary :Warning: Attempting to Parse Properties "
                   "File \"%s\" with NULL Properties Pointer.",
                   narrow.c_str());
    Buffer buffer;
    if (!ReadBufferFromFile(path, buffer, true))
        return false;
    uint8_t magic[4];
    buffer.ReadBytes(magic, 4);
    if (magic[0] != 0x73 || magic[1] != 0x6B || magic[2] != 0x62 || magic[3] != 0x70) {
        logMessage("Vela::VelaPropertiesParser::ParsePropertiesFileBinary :Error: Failed to Parse Binary Properties "
                   "File \"%s\" with Bad Header.",
                   narrow.c_str());
        return false;
    }
    if (!ReadBinarySections(buffer)) {
        // What came before the damage is kept: a settings file that lost its
        // end still gives the player the values it holds.
        logMessage("Vela::VelaPropertiesParser::ParsePropertiesFileBinary :Error: Binary Properties File \"%s\" is "
                   "damaged at byte %d.",
                   narrow.c_str(), static_cast<int>(buffer.GetReadPosition() / 8));
        return false;
    }
    return true;
}

bool VelaPropertiesParser::ReadBinarySections(Buffer& buffer)
{
    VelaProperties scratch;
    VelaProperties& target = properties ? *properties : scratch;
    bool cut = false;
    while (!buffer.AtEnd()) {
        const uint32_t kind = takeBinaryUint32(buffer, cut);
        const int32_t count = static_cast<int32_t>(takeBinaryUint32(buffer, cut));
        if (cut || kind > 4 || count < 0)
            return false;
        for (int32_t i = 0; i < count; i++)
            if (!ReadBinaryEntry(buffer, kind, target))
                return false;
    }
    return true;
}

bool VelaPropertiesParser::ReadBinaryEntry(Buffer& buffer, uint32_t kind, VelaProperties& target)
{
    // Read whole before it is stored: a cut entry must not store made-up zeros.
    bool cut = false;
    const std::wstring key = takeBinaryString(buffer, cut);
    if (kind == 0) {
        const std::wstring value = takeBinaryString(buffer, cut);
        if (!cut)
            target.SetString(key, XMLUnescapeString(value));
    } else if (kind == 1) {
        const bool value = binaryBytesLeft(buffer, 1, cut) && buffer.ReadByte() != 0;
        if (!cut)
            target.SetBoolean(key, value);
    } else if (kind == 2) {
        const int32_t value = static_cast<int32_t>(takeBinaryUint32(buffer, cut));
        if (!cut)
            target.SetInteger(key, value);
    } else if (kind == 3) {
        const double value = binaryBytesLeft(buffer, 8, cut) ? readDouble(buffer) : 0.0;
        if (!cut)
            target.SetDouble(key, value);
    } else {
        const int32_t elements = static_cast<int32_t>(takeBinaryUint32(buffer, cut));
        std::vector<std::wstring> vector;
        for (int32_t e = 0; e < elements && !cut; e++)
            vector.push_back(XMLUnescapeString(takeBinaryString(buffer, cut)));
        if (elements < 0 || cut)
            return false;
        target.SetStringVector(key, vector);
    }
    return !cut;
}

} // namespace Vela
