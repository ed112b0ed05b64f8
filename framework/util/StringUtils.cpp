#include "framework/util/StringUtils.h"

#include "engine/system/KUtf8.h"
#include "platform/system/CLocaleScope.h"
#include "platform/system/Utf8.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <locale>
#include <stdexcept>
#include <vector>

namespace Vela {

namespace {

constexpr size_t kFirstCapacity = 160;
constexpr size_t kHeapCapacity = 320;
// The heap buffer doubles until it reaches a million characters or more.
constexpr size_t kLastCapacity = [] {
    size_t capacity = kHeapCapacity;
    while (capacity < 1000000)
        capacity *= 2;
    return capacity;
}();

} // namespace

std::string StrFormat(const char* format, ...)
{
    platform::CLocaleScope cLocale;
    char first[kFirstCapacity];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(first, sizeof(first), format, args);
    va_end(args);
    std::string result;
    if (length >= 0 && static_cast<size_t>(length) < kFirstCapacity) {
        result.assign(first, static_cast<size_t>(length));
    } else if (length >= 0 && static_cast<size_t>(length) < kLastCapacity) {
        // The C library tells the full length, so one heap pass is enough.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return result;
}

std::wstring WStrFormat(const wchar_t* format, ...)
{
    platform::CLocaleScope cLocale;
    va_list args;
    va_start(args, format);
    std::wstring result;
    // The wide C function only says that the result did not fit, not how long
    // it is: try ever larger buffers.
    std::vector<wchar_t> buffer;
    for (size_t capacity = kFirstCapacity;; capacity = capacity == kFirstCapacity ? kHeapCapacity : capacity * 2) {
        buffer.resize(capacity);
        va_list attempt;
        va_copy(attempt, args);
        int length = std::vswprintf(buffer.data(), capacity, format, attempt);
        va_end(attempt);
        if (length >= 0) {
            result.assign(buffer.data(), static_cast<size_t>(length));
            break;
        }
        if (capacity >= kLastCapacity)
            break; // too long, or text that cannot be converted: empty
    }
    va_end(args);
    return result;
}

std::wstring ConvertToWString(const std::string& text)
{
    std::wstring wide;
    if (!utf8ToWide(text, wide))
        wide.clear();
    return wide;
}

std::string ConvertToString(const std::wstring& text)
{
    return wideToUtf8(text);
}

namespace {

// Case rules of the C.UTF-8 locale when the system has it (all of Unicode),
// else of the classic locale; never the user's locale.
const std::ctype<wchar_t>& caseRules()
{
    static const std::locale rules = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(rules);
}

// The frame of both number readers: the empty text fails, one leading '-' is
// remembered, and every other character goes to `take` with its index; a
// character it refuses fails the text.
template <typename Char, typename Take>
bool readSigned(std::basic_string_view<Char> text, bool& negative, Take take)
{
    if (text.empty())
        return false;
    negative = text[0] == '-';
    for (size_t index = negative ? 1 : 0; index < text.size(); index++)
        if (!take(text[index], index))
            return false;
    return true;
}

template <typename Char>
bool readInt(std::basic_string_view<Char> text, int& result)
{
    // Unsigned, so that overflow wraps instead of being undefined.
    uint32_t value = 0;
    uint32_t base = 10;
    bool negative = false;
    bool ok = readSigned(text, negative, [&](Char c, size_t index) {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if ((c == 'x' || c == 'X') && index == 1 && value == 0) {
            base = 16;
            return true;
        } else
            return false;
        value = value * base + digit;
        return true;
    });
    result = ok ? static_cast<int>(negative ? 0u - value : value) : 0;
    return ok;
}

template <typename Char>
bool readDouble(std::basic_string_view<Char> text, double& result)
{
    double value = 0;
    bool fraction = false;
    double factor = 0.1;
    bool negative = false;
    bool ok = readSigned(text, negative, [&](Char c, size_t) {
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            int digit = static_cast<int>(c - '0');
            if (fraction) {
                value += digit * factor;
                factor /= 10;
            } else {
                value = value * 10 + digit;
            }
        } else {
            return false;
        }
        return true;
    });
    result = ok ? (negative ? -value : value) : 0;
    return ok;
}

} // namespace

std::wstring ToUpper(const std::wstring& text)
{
    std::wstring result = text;
    caseRules().toupper(result.data(), result.data() + result.size());
    return result;
}

std::wstring ToLower(const std::wstring& text)
{
    std::wstring result = text;
    caseRules().tolower(result.data(), result.data() + result.size());
    return result;
}

bool StringToInt(std::wstring_view text, int& result) { return readInt(text, result); }
bool StringToInt(std::string_view text, int& result) { return readInt(text, result); }
bool StringToDouble(std::wstring_view text, double& result) { return readDouble(text, result); }
bool StringToDouble(std::string_view text, double& result) { return readDouble(text, result); }

int DecodeUtf8(const unsigned char*& bytes, size_t available, wchar_t& character)
{
    const platform::Utf8::Step step = platform::Utf8::decode(bytes, available);
    // U+FFFE and U+FFFF are well-formed but never text of ours: refused too.
    if (!step.valid || step.value == 0xFFFE || step.value == 0xFFFF)
        return 0;
    character = static_cast<wchar_t>(step.value);
    bytes += step.length;
    return static_cast<int>(step.length);
}

int DecodeUtf8(const char*& bytes, size_t available, wchar_t& character)
{
    const unsigned char* unsignedBytes = reinterpret_cast<const unsigned char*>(bytes);
    int length = DecodeUtf8(unsignedBytes, available, character);
    bytes += length;
    return length;
}

} // namespace Vela
