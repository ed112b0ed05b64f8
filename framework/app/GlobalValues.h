#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Vela {

// The game's tunable constants from "res/xml/globals.xml": one typed map per
// element name ("String", "WString", "Integer", "Float", "Boolean"), ids
// compared as bytes. Not locked: a reload must not run while another thread
// reads.
class GlobalValues {
public:
    GlobalValues() = default;

    // Empties the store and reads the file; a missing or malformed file, or a
    // root other than "globals", leaves the store empty, silently.
    void Load(const std::string& path);
    void Reload() { Load(filePath); }

    std::string GetString(const std::string& id) const;
    std::wstring GetWString(const std::string& id) const;
    int32_t GetInteger(const std::string& id) const;
    float GetFloat(const std::string& id) const;
    bool GetBoolean(const std::string& id) const;

private:
    std::map<std::string, std::string> stringValues;
    std::map<std::string, std::wstring> wideValues;
    std::map<std::string, int32_t> intValues;
    std::map<std::string, float> floatValues;
    std::map<std::string, bool> boolValues;
    std::string filePath;
};

} // namespace Vela
