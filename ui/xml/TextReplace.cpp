#include "ui/xml/TextReplace.h"

namespace Vela {

namespace {

// One left-to-right pass; false when search does not occur.
bool ReplacePass(std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    size_t found = text.find(search);
    if (found == std::wstring::npos)
        return false;
    std::wstring result;
    size_t start = 0;
    for (; found != std::wstring::npos; found = text.find(search, start)) {
        result.append(text, start, found - start);
        result += replacement;
        start = found + search.size();
    }
    result.append(text, start, std::wstring::npos);
    text.swap(result);
    return true;
}

} // namespace

void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    if (search.empty() || search == replacement)
        return;
    if (replacement.find(search) != std::wstring::npos) {
        ReplacePass(text, search, replacement);
        return;
    }
    // Repeated passes settle for every text the game has; the cap only stops
    // a pathological pair that would keep rebuilding itself.
    constexpr int kMaxPasses = 10000;
    for (int pass = 0; pass < kMaxPasses && ReplacePass(text, search, replacement); pass++) {
    }
}

} // namespace Vela
