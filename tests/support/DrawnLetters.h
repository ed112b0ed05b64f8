#pragma once

// Whether the letters of one line of text, as drawn into a frame, came out
// whole. The letters are found by the font's own advances from where the
// line starts; a letter is its columns, less one at each side (where the
// neighbours' edges may reach). Two things must hold:
// - every letter that stands on the baseline on a straight stem or bar has
//   its lowest inked row on one and the same row (a letter drawn a row
//   high, or with its last row cut off, stands out);
// - every letter whose foot is a bar (E, L, 2, Б, Ь, ...) shows that bar
//   across at least half its width ("E" must not read "F").

#include "framework/media/VelaFont.h"
#include "ui/widgets/Widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace k3test {

struct DrawnLine {
    const std::vector<uint32_t>* frame = nullptr; // 0xRRGGBB words
    int frameWidth = 0;
    Vela::VelaFont* font = nullptr;
    std::wstring text; // as drawn, with its colour codes and images
    int x = 0;         // where the pen starts
    int top = 0;       // the rows the line's letters take
    int bottom = 0;
    std::function<bool(uint32_t)> ink; // a pixel well inside a stroke
};

namespace letters {

// Letters whose feet are upright stems or bars. A single middle stem (T, т)
// can fall between two columns and be inked in neither: those are left out.
inline bool StandsOnAStem(wchar_t c)
{
    static const std::wstring kLetters = L"EFHIKLMNPRZ124dhiklmnruz"
                                         L"БВГЕЁИЙКМНПРШЪЫЬЮЯвгийкмнпшъыьюя";
    return kLetters.find(c) != std::wstring::npos;
}

inline bool StandsOnABar(wchar_t c)
{
    static const std::wstring kLetters = L"ELZz2БЕЁЬЪьъ";
    return kLetters.find(c) != std::wstring::npos;
}

// The visible characters of the text with their first column and width,
// skipping colour codes (^rrggbb^) and images (|id|).
struct Placed {
    wchar_t c;
    int left;
    int width;
};

inline std::string Name(wchar_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, " U+%04X", unsigned(c));
    return code;
}

inline std::vector<Placed> Place(const DrawnLine& line)
{
    std::vector<Placed> placed;
    const std::wstring& text = line.text;
    for (size_t i = 0; i < text.size(); i++) {
        const wchar_t c = text[i];
        if (c == L'^' || c == L'|') {
            const size_t end = text.find(c, i + 1);
            if (end != std::wstring::npos) {
                i = end;
                continue;
            }
        }
        const int left = line.font->StringWidth(text.substr(0, i));
        const int right = line.font->StringWidth(text.substr(0, i + 1));
        placed.push_back({ c, line.x + left, right - left });
    }
    return placed;
}

// The lowest row holding ink in the letter's inner columns, -1 for none;
// inkedInRow: how many of those columns are inked on that row.
inline int LowestInkedRow(const DrawnLine& line, const Placed& letter, int& inkedInRow)
{
    inkedInRow = 0;
    for (int y = line.bottom - 1; y >= line.top; y--) {
        for (int x = letter.left + 1; x < letter.left + letter.width - 1; x++)
            inkedInRow += line.ink(line.frame->at(size_t(y) * size_t(line.frameWidth) + size_t(x))) ? 1 : 0;
        if (inkedInRow > 0)
            return y;
    }
    return -1;
}

} // namespace letters

// Where the widget's own (0, 0) lies on the screen: its place plus that of
// every widget it lies in.
inline std::pair<int, int> ScreenOrigin(const Vela::Widget& widget)
{
    int x = widget.x, y = widget.y;
    for (auto* above = dynamic_cast<Vela::Widget*>(widget.parent); above;
         above = dynamic_cast<Vela::Widget*>(above->parent)) {
        x += above->x;
        y += above->y;
    }
    return { x, y };
}

inline ::testing::AssertionResult LettersAreWhole(const DrawnLine& line)
{
    std::map<int, std::string> byFootRow;
    std::string faults;
    for (const letters::Placed& letter : letters::Place(line)) {
        if (!letters::StandsOnAStem(letter.c))
            continue;
        int inked = 0;
        const int row = letters::LowestInkedRow(line, letter, inked);
        if (row < 0) {
            faults += letters::Name(letter.c) + " has no ink;";
            continue;
        }
        byFootRow[row] += letters::Name(letter.c);
        if (letters::StandsOnABar(letter.c) && inked * 2 < letter.width - 2)
            faults += letters::Name(letter.c) + " lost the bar of its foot;";
    }
    if (byFootRow.size() > 1) {
        faults += " the letters' feet lie on different rows:";
        for (const auto& [row, names] : byFootRow)
            faults += " row " + std::to_string(row) + ":" + names + ";";
    }
    if (byFootRow.empty())
        faults += " no letter standing on the baseline was found;";
    if (faults.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "in the line drawn from x " << line.x << ", rows " << line.top << "-"
                                         << line.bottom << ":" << faults;
}

} // namespace k3test
