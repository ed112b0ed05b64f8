#pragma once

#include "tools/contentcheck/FaultList.h"

#include <functional>
#include <string>
#include <vector>

// The table of where the game's code shows the texts it sets
// (text_boxes.txt): for a key, the boxes and the line each makes of it.
class TextBoxTable {
public:
    struct Entry {
        std::string pattern; // a key, or a start of keys ending in '*'
        std::string box;
        std::string line;    // empty: the text alone
    };

    // False (with a fault) when the file cannot be read.
    bool Load(const std::string& path, FaultList& faults);

    // The lines for the key: its own lines when it has any, else those of
    // the longest start of keys it begins with; only its own lines when a
    // dialog shows it already (wildcard lines are for the code's texts).
    std::vector<Entry> For(const std::string& key, bool shownByDialog) const;

    // The text the screen draws: the entry's line with {} the text, <KEY> a
    // key's text (through `lookup`), <LIST> the longest resource list and
    // each number a two-digit one.
    static std::wstring Compose(const Entry& entry, const std::wstring& text,
                                const std::function<std::wstring(const std::string&)>& lookup);
    // "%d" and "%s"-free: every number a format takes becomes two digits.
    static std::wstring FillNumbers(const std::wstring& format);

private:
    std::vector<Entry> entries;
};
