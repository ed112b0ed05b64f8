/*
 * Reads the constants from an XML file into one map per type and looks them up by id. Loading
 * first empties the maps, then files each element under its id according to the element's name. A
 * lookup never fails: an unknown id, or one stored under another type, gives an empty string, zero
 * or false.
 */
#include "framework/app/GlobalValues.h"

#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <cstdlib>

namespace Vela {

namespace {

template <typename Map>
typename Map::mapped_type lookup(const Map& map, const std::string& id)
{
    auto it = map.find(id);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// The C library's string-to-long with automatic base, kept within 32 bits as
// a 32-bit long would be (out of range saturates).
int32_t integerValue(const char* text)
{
    // Text that is no number gives 0; "0x10" gives 16, "010" gives 8 and "3000000000" ends as
    // 2147483647.
    long long value = std::strtoll(text, nullptr, 0);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool booleanValue(const char* text)
{
    // The first character alone decides: "true" and "Yes" are true, "on" and empty text false.
    char c = text[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

} // namespace

void GlobalValues::Load(const std::string& path)
{
    stringValues.clear();
    wideValues.clear();
    intValues.clear();
    floatValues.clear();
    boolValues.clear();
    // Reload passes filePath itself as path, so it must not be cleared with the maps.
    filePath = path;

    pugi::xml_document document;
    if (!LoadXmlFile(document, path.c_str()))
        return;
    for (pugi::xml_node element : document.child("globals").children()) {
        if (element.type() != pugi::node_element)
            continue;
        std::string name = element.name();
        std::string id = element.attribute("id").value();
        pugi::xml_attribute valueAttribute = element.attribute("value");
        // pugixml gives empty text, not null, for a missing attribute, so the converters can read
        // it; an id repeated within a type keeps the last value.
        const char* value = valueAttribute.value();
        if (name == "String")
            stringValues[id] = value;
        else if (name == "WString")
            wideValues[id] = ConvertToWString(value);
        else if (name == "Integer")
            intValues[id] = integerValue(value);
        else if (name == "Float")
            floatValues[id] = GetAttributeFloat(valueAttribute);
        else if (name == "Boolean")
            boolValues[id] = booleanValue(value);
    }
}

std::string GlobalValues::GetString(const std::string& id) const { return lookup(stringValues, id); }
std::wstring GlobalValues::GetWString(const std::string& id) const { return lookup(wideValues, id); }
int32_t GlobalValues::GetInteger(const std::string& id) const { return lookup(intValues, id); }
float GlobalValues::GetFloat(const std::string& id) const { return lookup(floatValues, id); }
bool GlobalValues::GetBoolean(const std::string& id) const { return lookup(boolValues, id); }

} // namespace Vela
