#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Vela {
class VelaFont;
}

// The room a screen gives a text and how the screen lays the text into it,
// measured with the game's own font and text layout code.
struct TextRoom {
    enum class Layout {
        Wrapped, // word-wrapped in the width, lines below each other (dialog texts, the banner)
        Lines,   // broken only at "\n", as the tooltips and ribbons lay their text out
        Line,    // one line (button labels, the task line)
    };

    TextRoom() = default;
    TextRoom(std::string name, Vela::VelaFont* font, int width, int height, Layout layout)
        : name(std::move(name)), font(font), width(width), height(height), layout(layout)
    {
    }

    std::string name; // says which box it is in a fault
    Vela::VelaFont* font = nullptr;
    int width = 0;
    int height = 0; // 0: the height is not limited
    Layout layout = Layout::Wrapped;
    // A line too long for the room in the font is written in the first of
    // these it fits, or the last (the task line's smaller faces).
    std::vector<Vela::VelaFont*> smallerFonts;

    // By how many pixels the text is wider and taller than the room (0 when
    // it fits), and the widest piece that did not fit across.
    struct Overflow {
        int wide = 0;
        int tall = 0;
        std::wstring piece;
        bool Fits() const { return wide <= 0 && tall <= 0; }
    };
    Overflow Measure(const std::wstring& text) const;

private:
    Overflow MeasureWrapped(const std::wstring& text) const;
    Overflow MeasureLines(const std::wstring& text) const;
};
