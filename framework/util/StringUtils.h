#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vela {

// printf-style formatting. Numbers always use the "C" rules ('.' as the
// decimal point) whatever the process locale, because formatted numbers are
// stored and compared. Wide formats take "%ls" for wide and "%s" for UTF-8
// narrow strings. A result that cannot be made (longer than 1310719
// characters, or holding text that cannot be converted) is empty.
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring WStrFormat(const wchar_t* format, ...);

// UTF-8 <-> wide text. Invalid input gives the empty string.
std::wstring ConvertToWString(const std::string& text);
std::string ConvertToString(const std::wstring& text);
inline std::wstring StringToWString(const std::string& text) { return ConvertToWString(text); }
inline std::string WStringToString(const std::wstring& text) { return ConvertToString(text); }

// Case mapping of every character, the same on every machine.
std::wstring ToUpper(const std::wstring& text);
std::wstring ToLower(const std::wstring& text);

// Strict number readers for the property files and XML attributes, blind to
// the locale. Integers: decimal, or hexadecimal after "0x"; an optional
// leading '-'; no blanks or '+'; wraps on overflow. Decimals: digits with an
// optional '.' and leading '-'; no exponent. On failure the result is 0.
bool StringToInt(std::wstring_view text, int& result);
bool StringToInt(std::string_view text, int& result);
bool StringToDouble(std::wstring_view text, double& result);
bool StringToDouble(std::string_view text, double& result);

// Decodes one UTF-8 character of at most `available` bytes by the platform's
// codec (platform/system/Utf8.h). On success stores the code point, moves
// `bytes` past it and returns its length (1 to 4); an ill-formed sequence
// (overlong, cut short, an encoded surrogate, above U+10FFFF), U+FFFE and
// U+FFFF return 0 and leave `bytes` alone.
int DecodeUtf8(const unsigned char*& bytes, size_t available, wchar_t& character);
int DecodeUtf8(const char*& bytes, size_t available, wchar_t& character);

} // namespace Vela
