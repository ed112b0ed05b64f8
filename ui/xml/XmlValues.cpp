#include "ui/xml/XmlValues.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Vela {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Moves past leading blanks and one sign; true when the sign was '-'.
bool SkipBlanksAndSign(const char*& text)
{
    while (IsBlank(*text))
        text++;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    return negative;
}

} // namespace

int32_t ParseXmlInt(const char* text)
{
    if (!text)
        return 0;
    // The 64-bit reader sees every value a 32-bit one would, and more: the
    // clamp gives the 32-bit reader's saturation.
    long long value = std::strtoll(text, nullptr, 0);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t ParseXmlUnsigned(const char* text)
{
    if (!text)
        return 0;
    const bool negative = SkipBlanksAndSign(text);
    // A second sign or a blank after the sign is not a number.
    if (*text == '-' || *text == '+' || IsBlank(*text))
        return 0;
    errno = 0;
    unsigned long long magnitude = std::strtoull(text, nullptr, 0);
    if (errno == ERANGE || magnitude > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

bool ParseXmlBool(const char* text)
{
    return text && *text && std::strchr("1tTyY", *text) != nullptr;
}

uint32_t ParseXmlColour(const char* text)
{
    uint32_t colour = ParseXmlUnsigned(text);
    if ((colour >> 24) == 0)
        colour |= 0xFF000000u;
    return colour;
}

int32_t ParseDecimalPrefix(const char* text)
{
    if (!text)
        return 0;
    const bool negative = SkipBlanksAndSign(text);
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

int32_t XmlInt(const pugi::xml_attribute& attribute)
{
    return ParseXmlInt(attribute.value());
}

bool XmlBool(const pugi::xml_attribute& attribute)
{
    return ParseXmlBool(attribute.value());
}

} // namespace Vela
