#pragma once

#include "framework/properties/Buffer.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Vela {

// Writes an XML text file element by element: UTF-8 with a signature, one tab
// per nesting level, questionable names noted as comments. Everything stays
// in memory until CloseFile writes the whole file at once. Texts are written
// as given (callers escape them); attribute values are escaped here.
class XMLWriter {
public:
    XMLWriter();
    virtual ~XMLWriter();
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    bool OpenFile(const std::wstring& path);
    bool StartElement(const std::wstring& name);
    bool AddAttribute(const std::wstring& name, const std::wstring& value);
    bool WriteElementText(const std::wstring& text);
    bool StopElement();
    void AddWarning(const std::wstring& text);
    // Ends the open elements and writes the file; true when it was written.
    // After a failed operation nothing is written (false). Carriage returns
    // in texts and attribute values are written as "&#13;".
    bool CloseFile();

    const std::wstring& GetErrorText() const { return errorText; }
    bool HasFailed() const { return failed; }

private:
    static bool IsValidName(const std::wstring& name);
    bool Fail(const std::wstring& text);
    void Write(const std::wstring& text);
    void WriteTabs(size_t count);
    void WritePendingWarnings();
    void FlushBuffer();

    int32_t stagedCount = 0;
    uint8_t staging[256] = {};
    Buffer output;
    std::wstring path;
    std::wstring errorText;
    bool failed = false;
    bool tagOpen = false;
    bool closed = false;
    bool written = false;
    std::deque<std::wstring> elements;
    std::deque<std::wstring> warnings;
};

} // namespace Vela
