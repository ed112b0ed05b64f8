#pragma once

#include <cstdint>
#include <pugixml.hpp>

namespace Vela {

// The number and flag rules of every XML file of the game. The content was
// written for a 32-bit C library, so the 32-bit results are pinned here
// whatever the width of `long` on this machine.

// A C integer literal with base detection ("0x" hexadecimal, a leading 0
// octal, else decimal), leading blanks and a sign allowed; reading stops at
// the first character that does not fit. Out-of-range values saturate at
// INT32_MIN / INT32_MAX. Null, empty or not a number gives 0.
int32_t ParseXmlInt(const char* text);
// The same literal read as an unsigned 32-bit number: a negative value wraps
// (-1 gives 0xFFFFFFFF) and a magnitude beyond 32 bits saturates at
// 0xFFFFFFFF.
uint32_t ParseXmlUnsigned(const char* text);
// True when the text begins with '1', 't', 'T', 'y' or 'Y'.
bool ParseXmlBool(const char* text);
// A packed 0xAARRGGBB colour; a top byte of 0 stands for opaque, so the
// result then has alpha 255.
uint32_t ParseXmlColour(const char* text);

// The decimal integer at the start of the text, after leading blanks and
// an optional sign ("12abc" gives 12); 0 when the text holds none or it does
// not fit in 32 bits. Game values and level-item positions use this rule.
int32_t ParseDecimalPrefix(const char* text);

// The attribute forms: an absent attribute reads 0 or false.
int32_t XmlInt(const pugi::xml_attribute& attribute);
bool XmlBool(const pugi::xml_attribute& attribute);

} // namespace Vela
