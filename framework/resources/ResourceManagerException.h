#pragma once

#include "framework/util/StringUtils.h"

#include <exception>
#include <string>

namespace Vela {

// Thrown by the resource manager's throwing lookups; carries the lookup's
// own message.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(std::wstring message) : message(std::move(message)), narrow(ConvertToString(this->message)) {}
    const char* what() const noexcept override { return narrow.c_str(); }
    const std::wstring& GetMessage() const { return message; }

private:
    std::wstring message;
    std::string narrow;
};

} // namespace Vela
