#include "framework/resources/ScaleFactor.h"

#include "engine/image/KImageHandler.h"
#include "framework/util/StringUtils.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace Vela {

namespace {

enum class Form { kPercent, kPixels, kFactor };

// The base-10 number at the start of the text, as wcstol reads it; false on
// an int overflow.
bool LeadingInt(const std::wstring& text, long& value)
{
    errno = 0;
    value = std::wcstol(text.c_str(), nullptr, 10);
    return errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
}

// One decimal number after optional blanks, as a "%f" scan reads it, blind
// to the locale; trailing text is ignored.
bool ScanFloat(const std::wstring& text, float& value)
{
    size_t start = 0;
    while (start < text.size() && std::iswspace(static_cast<wint_t>(text[start])))
        start++;
    std::string narrow = ConvertToString(text.substr(start));
    if (!narrow.empty() && narrow[0] == '+')
        narrow.erase(0, 1);
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() && end != narrow.data();
}

// The form and its number: the percentage, the pixel count or the factor.
bool Read(const std::wstring& text, Form& form, double& number)
{
    long whole = 0;
    if (size_t percent = text.find(L'%'); percent != std::wstring::npos) {
        form = Form::kPercent;
        if (!LeadingInt(text.substr(0, percent), whole))
            return false;
        number = static_cast<double>(whole);
    } else if (size_t pixels = text.find(L"px"); pixels != std::wstring::npos) {
        form = Form::kPixels;
        if (!LeadingInt(text.substr(0, pixels), whole))
            return false;
        number = static_cast<double>(whole);
    } else {
        form = Form::kFactor;
        float factor = 0.0f;
        if (!ScanFloat(text, factor))
            return false;
        number = factor;
    }
    return std::isfinite(number) && number > 0.0;
}

} // namespace

bool ScaleFactor::IsWellFormed(const std::wstring& text)
{
    Form form;
    double number = 0.0;
    return Read(text, form, number);
}

bool ScaleFactor::ForSize(const std::wstring& text, int size, float& factor)
{
    Form form;
    double number = 0.0;
    if (size <= 0 || !Read(text, form, number))
        return false;
    double scale = number;
    if (form == Form::kPercent)
        scale = number / 100.0;
    else if (form == Form::kPixels)
        scale = number / size;
    factor = static_cast<float>(scale);
    // Judged in the single precision the picture is scaled with, whose side
    // is this product cut to an integer.
    const float scaled = factor * static_cast<float>(size);
    return std::isfinite(scaled) && scaled >= 1.0f && scaled < static_cast<float>(KImageHandler::kMaxSide + 1);
}

} // namespace Vela
