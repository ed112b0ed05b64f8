/*
 * Reads the numbers, lists and names that effect scripts are made of. Bad input gives a plain
 * result instead of an error: 0 for a number, false for a name. ParseFloatList builds on the other
 * two parsers and yields one number per piece, so "1,,3" becomes 1, 0, 3 and later values keep
 * their positions.
 */
#include "toolkit/scripts/ScriptText.h"

#include <charconv>
#include <cmath>

namespace scripttext {

float ParseFloat(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // The range from tab to carriage return also covers newline, vertical tab and form feed.
    while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        first++;
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        first++;
    }
    // from_chars takes no sign of its own here and never reads "inf" or
    // "nan" as a stream would refuse them too.
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.'))
        return 0.0f;
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // The end of the match is not checked, so "12px" reads as 12, while "1e99" is out of range for
    // a float and reads as 0.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0f;
    return negative ? -value : value;
}

std::vector<std::string> ParseNameList(const std::string& text)
{
    std::vector<std::string> names;
    if (text.empty())
        return names;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return names;
        // After a trailing comma, start equals the text's size, where substr still returns an
        // empty piece.
        start = comma + 1;
    }
}

std::vector<float> ParseFloatList(const std::string& text)
{
    std::vector<float> values;
    for (const std::string& piece : ParseNameList(text))
        values.push_back(ParseFloat(piece));
    return values;
}

bool IsPlainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        // Spelled-out ranges do not depend on the locale and refuse dots, slashes and accented
        // letters.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace scripttext
