/*
 * Reads a table of key patterns, boxes and line templates, picks the entries that apply to a key,
 * and builds the widest likely text for each. Load must run first, since For searches only the
 * entries it stored. Compose and FillNumbers use no table state, so a caller passes each entry
 * from For to Compose with the key's text.
 */
#include "tools/contentcheck/TextBoxTable.h"

#include "framework/util/StringUtils.h"

#include <fstream>
#include <sstream>

namespace {

// Five resources of two digits each, as the board's tooltips list them.
const wchar_t kLongestList[] = L"   99|IMG_II_FOOD|,   99|IMG_II_WOOD|,   99|IMG_II_GOLD|,   99|IMG_II_STONES|,"
                               L"   99|IMG_II_WATER|";

bool Matches(const std::string& pattern, const std::string& key)
{
    // A key shorter than the start fails here, because compare then sees fewer characters; a lone
    // "*" matches every key.
    if (!pattern.empty() && pattern.back() == '*')
        return key.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == key;
}

} // namespace

bool TextBoxTable::Load(const std::string& path, FaultList& faults)
{
    std::ifstream file(path);
    if (!file) {
        faults.Add(path, "cannot be read");
        return false;
    }
    std::string text;
    while (std::getline(file, text)) {
        std::istringstream words(text);
        Entry entry;
        if (!(words >> entry.pattern) || entry.pattern[0] == '#')
            continue;
        // A line with no box is reported and skipped, but loading goes on and still returns true.
        if (!(words >> entry.box)) {
            faults.Add(path, "'" + entry.pattern + "' names no box");
            continue;
        }
        // With nothing after the box the read fails and leaves the line empty, which Compose takes
        // as the text alone.
        std::getline(words >> std::ws, entry.line);
        // A note in brackets says why, and is no line.
        if (!entry.line.empty() && entry.line[0] == '(')
            entry.line.clear();
        entries.push_back(entry);
    }
    return true;
}

std::vector<TextBoxTable::Entry> TextBoxTable::For(const std::string& key, bool shownByDialog) const
{
    std::vector<Entry> own;
    std::vector<Entry> widest;
    size_t widestLength = 0;
    for (const Entry& entry : entries) {
        if (!Matches(entry.pattern, key))
            continue;
        if (entry.pattern == key) {
            own.push_back(entry);
        } else if (entry.pattern.size() >= widestLength) {
            // A longer start drops the shorter ones, while equal starts all stay, in file order:
            // for "TASK_A1", "TASK_A*" replaces "TASK_*".
            if (entry.pattern.size() > widestLength)
                widest.clear();
            widestLength = entry.pattern.size();
            widest.push_back(entry);
        }
    }
    if (!own.empty() || shownByDialog)
        return own;
    return widest;
}

std::wstring TextBoxTable::Compose(const Entry& entry, const std::wstring& text,
                                   const std::function<std::wstring(const std::string&)>& lookup)
{
    if (entry.line.empty())
        return FillNumbers(text);
    const std::wstring line = Vela::ConvertToWString(entry.line);
    std::wstring composed;
    for (size_t i = 0; i < line.size(); i++) {
        if (line.compare(i, 2, L"{}") == 0) {
            composed += text;
            i++;
        } else if (line.compare(i, 6, L"<LIST>") == 0) {
            // Tested before the general <KEY> case, which would otherwise look up "LIST" as a key.
            composed += kLongestList;
            i += 5;
        } else if (line[i] == L'<' && line.find(L'>', i) != std::wstring::npos) {
            const size_t end = line.find(L'>', i);
            // Inserted text is not scanned again, so braces or brackets inside it stay literal.
            composed += lookup(Vela::ConvertToString(line.substr(i + 1, end - i - 1)));
            i = end;
        } else {
            composed += line[i];
        }
    }
    // Filling comes last so that numbers in looked-up texts are widened too: "%d/%d" becomes
    // "99/99".
    return FillNumbers(composed);
}

std::wstring TextBoxTable::FillNumbers(const std::wstring& format)
{
    std::wstring filled;
    for (size_t i = 0; i < format.size(); i++) {
        const wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
        if (format[i] == L'%' && (next == L'd' || next == L'i')) {
            filled += L"99";
            i++;
        } else {
            filled += format[i];
        }
    }
    return filled;
}
