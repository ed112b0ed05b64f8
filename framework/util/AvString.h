#pragma once

#include <cstdint>
#include <string>

namespace Vela {

// A narrow (UTF-8) string with the game's own length operation.
class AvString : public std::string {
public:
    AvString() = default;
    AvString(const char* text) : std::string(text ? text : "") {}
    AvString(const std::string& text) : std::string(text) {}
    AvString(const AvString&) = default;
    AvString(AvString&&) = default;
    AvString& operator=(const AvString&) = default;
    AvString& operator=(AvString&&) = default;
    virtual ~AvString() = default;

    // The length in bytes.
    virtual int32_t Length() const { return static_cast<int32_t>(size()); }
};

} // namespace Vela
