#pragma once

#include "framework/util/StringUtils.h"

#include <exception>
#include <string>

namespace Vela {

// Thrown by the resource manager's throwing lookups; carries the lookup's
// own message. The lookup does not know which content file asked for the
// id, so the piece of work that read that file names it on the way up: the
// innermost one knows best, so a name once given stays.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(std::wstring message) : message(std::move(message)), narrow(ConvertToString(this->message)) {}
    const char* what() const noexcept override { return narrow.c_str(); }
    const std::wstring& GetMessage() const { return message; }
    const std::wstring& GetSourceFile() const { return sourceFile; }
    void NameSourceFile(const std::wstring& file)
    {
        if (sourceFile.empty())
            sourceFile = file;
    }
    // The message, and the file that named the resource when known.
    std::wstring Describe() const { return sourceFile.empty() ? message : message + L" (named in " + sourceFile + L")"; }

private:
    std::wstring message;
    std::string narrow;
    std::wstring sourceFile;
};

} // namespace Vela
