#pragma once

#include <string>

namespace Vela {

class VelaProperties;

// Writes a store to a property file: XML when the file's extension is "xml"
// (any case), binary otherwise. The file is replaced only once the new one is
// complete, and only inside the per-user data folder.
class VelaPropertiesWriter {
public:
    VelaPropertiesWriter() = default;
    virtual ~VelaPropertiesWriter() = default;

    virtual VelaProperties* GetProperties() const { return properties; }
    virtual void SetProperties(VelaProperties* source) { properties = source; }
    // True when the file was written.
    virtual bool WritePropertiesFile(const std::wstring& path);
    virtual bool WritePropertiesFileBinary(const std::wstring& path);
    virtual std::wstring GetErrorText() const { return errorText; }
    virtual bool HasFailed() const { return failed; }
    // Records and logs the first failure only; returns false.
    virtual bool Fail(const std::wstring& text);

private:
    VelaProperties* properties = nullptr;
    std::wstring errorText;
    bool failed = false;
};

} // namespace Vela
