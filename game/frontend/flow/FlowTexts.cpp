/*
 * Fills whole numbers into a wide format string in one pass, copying whatever it does not
 * recognise.
 */
#include "game/frontend/flow/FlowTexts.h"

std::wstring FormatIntsText(const std::wstring& format, std::initializer_list<int> values)
{
    std::wstring result;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); i++) {
        // A '%' at the very end sees a zero here and is copied. "%d-%d" with only 2 given becomes
        // "2-%d".
        const wchar_t following = i + 1 < format.size() ? format[i + 1] : L'\0';
        if (format[i] == L'%' && following == L'%') {
            result += L'%';
            i++;
        } else if (format[i] == L'%' && (following == L'd' || following == L'i') && next != values.end()) {
            result += std::to_wstring(*next++);
            i++;
        } else {
            result += format[i];
        }
    }
    return result;
}
