/*
 * Turns property text into its entity form and back, each in a single pass over the string.
 * Escaping the ampersand itself keeps the pair reversible: the literal text "&lt;" becomes
 * "&amp;lt;", and decoding yields "&lt;" without looking at the result again.
 */
#include "framework/properties/XMLEscape.h"

#include <cstdint>
#include <utility>

namespace Vela {

std::wstring XMLEscapeString(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    bool afterSpace = false;
    for (wchar_t c : text) {
        if (c == L' ') {
            // Three spaces in a row become " &nbsp;&nbsp;"; any other character, a line feed
            // included, starts the count afresh.
            out += afterSpace ? L"&nbsp;" : L" ";
            afterSpace = true;
            continue;
        }
        afterSpace = false;
        switch (c) {
        case L'\n': out += L"&cr;"; break;
        case L'"': out += L"&quot;"; break;
        case L'&': out += L"&amp;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

namespace {

// The inverse of the switch in XMLEscapeString: an entity added there needs an entry here. "nbsp"
// gives an ordinary space, not U+00A0.
const std::pair<const wchar_t*, wchar_t> kEntities[] = {
    { L"lt", L'<' },   { L"amp", L'&' },  { L"gt", L'>' },  { L"quot", L'"' },
    { L"apos", L'\'' }, { L"nbsp", L' ' }, { L"cr", L'\n' },
};

// "#65" or "#x41": the character, or 0 when the name is no valid reference.
uint32_t numericReference(const std::wstring& name)
{
    // Since 0 means failure, "#0" counts as no reference either.
    if (name.size() < 2 || name[0] != L'#')
        return 0;
    bool hex = name[1] == L'x' || name[1] == L'X';
    size_t i = hex ? 2 : 1;
    if (i >= name.size())
        return 0;
    uint32_t value = 0;
    for (; i < name.size(); i++) {
        wchar_t c = name[i];
        uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<uint32_t>(c - L'0');
        else if (hex && c >= L'a' && c <= L'f')
            digit = static_cast<uint32_t>(c - L'a' + 10);
        else if (hex && c >= L'A' && c <= L'F')
            digit = static_cast<uint32_t>(c - L'A' + 10);
        else
            return 0;
        value = value * (hex ? 16 : 10) + digit;
        // Checked after each digit, so the next multiplication cannot overflow 32 bits however
        // long the number is. "#x41" goes 4, then 4 * 16 + 1 = 65.
        if (value > 0x10FFFF)
            return 0;
    }
    // Surrogate code points are not characters on their own.
    if (value >= 0xD800 && value <= 0xDFFF)
        return 0;
    return value;
}

} // namespace

std::wstring XMLUnescapeString(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        size_t semicolon = c == L'&' ? text.find(L';', i + 1) : std::wstring::npos;
        if (semicolon == std::wstring::npos) {
            out.push_back(c);
            i++;
            continue;
        }
        std::wstring name = text.substr(i + 1, semicolon - i - 1);
        wchar_t decoded = static_cast<wchar_t>(numericReference(name));
        for (const auto& [entity, character] : kEntities)
            if (name == entity)
                decoded = character;
        if (decoded == 0) {
            // Only the ampersand is consumed, so a reference further on is still found: in "&
            // &lt;" the first name is " &lt", which matches nothing, and the scan then decodes
            // "&lt;" to "<".
            out.push_back(c);
            i++;
            continue;
        }
        out.push_back(decoded);
        i = semicolon + 1;
    }
    return out;
}

} // namespace Vela
