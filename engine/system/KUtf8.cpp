/*
 * Converts text between UTF-8 and wide strings one code point at a time through the platform
 * codec, giving up on the whole text at the first bad character.
 */
#include "engine/system/KUtf8.h"

#include "platform/system/Utf8.h"

static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide text holds whole code points");

bool utf8ToWide(const std::string& text, std::wstring& out)
{
    out.clear();
    out.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
        const platform::Utf8::Step step = platform::Utf8::decode(rest);
        if (!step.valid) {
            // Drops the characters decoded so far, so a failed call leaves no partial text.
            out.clear();
            return false;
        }
        out.push_back(static_cast<wchar_t>(step.value));
        rest.remove_prefix(step.length);
    }
    return true;
}

std::string wideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    char bytes[platform::Utf8::kMaxLength];
    for (wchar_t unit : text) {
        const size_t length = platform::Utf8::encode(static_cast<char32_t>(unit), bytes);
        // An empty text also gives an empty result, so the result alone does not tell the two
        // apart.
        if (length == 0)
            return {};
        out.append(bytes, length);
    }
    return out;
}
