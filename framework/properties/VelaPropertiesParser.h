#pragma once

#include <cstdint>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
}

namespace Vela {

class Buffer;
class VelaProperties;

// True when the extension of the path's file name is "xml" in any letter case:
// the property files choose their format by it.
bool HasXmlExtension(const std::wstring& path);

// Fills a store from a property file: XML when the file's extension is "xml"
// (any case), binary otherwise. Values are set over what the store holds, so
// a second file layers over the first. Without a store the file is still
// read and checked, and nothing is stored.
class VelaPropertiesParser {
public:
    explicit VelaPropertiesParser(VelaProperties* properties);
    virtual ~VelaPropertiesParser() = default;

    virtual VelaProperties* GetProperties() const { return properties; }
    virtual void SetProperties(VelaProperties* target) { properties = target; }

    // True when the file was read without a failure. A value of an XML file
    // that does not convert is skipped with a log line and the values after
    // it are still read; the failure stays recorded: every later XML parse of
    // this parser returns false too, although it still stores its values.
    bool ParsePropertiesFile(const std::wstring& path);
    // False, with a log line, for a damaged binary file too; the values read
    // before the damage are stored.
    bool ParsePropertiesFileBinary(const std::wstring& path);

private:
    void ReadXml(const pugi::xml_document& document);
    // Stores one child of the root; false when its text does not convert.
    static bool ReadXmlValue(const pugi::xml_node& element, VelaProperties& target);
    // False at the first damage (an unknown section, a negative count, a
    // field cut by the end of the file); the values before it are stored.
    bool ReadBinarySections(Buffer& buffer);
    static bool ReadBinaryEntry(Buffer& buffer, uint32_t kind, VelaProperties& target);

    bool failed = false;
    VelaProperties* properties;
};

} // namespace Vela
