#include "tools/contentcheck/TextRoom.h"

#include "framework/media/VelaFont.h"
#include "ui/graphics/Graphics.h"
#include "ui/hud/TextMeasure.h"

#include <algorithm>

namespace {

// The pieces of a text between any of the separators.
template <typename Visit>
void ForEachPiece(const std::wstring& text, const wchar_t* separators, Visit visit)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::wstring::npos)
            end = text.size();
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// The width the game's text layout gives a piece, with its colour codes and
// inline pictures.
int PieceWidth(Vela::VelaFont* font, const std::wstring& piece)
{
    Vela::Graphics measure;
    measure.SetFont(font);
    return measure.TextWidth(piece);
}

// Reports the widest piece that is wider than the room.
void NoteWidest(TextRoom::Overflow& overflow, int width, const std::wstring& piece, int room)
{
    const int over = width - room;
    if (over > overflow.wide) {
        overflow.wide = over;
        overflow.piece = piece;
    }
}

} // namespace

TextRoom::Overflow TextRoom::Measure(const std::wstring& text) const
{
    if (!font || text.empty())
        return {};
    if (layout == Layout::Wrapped)
        return MeasureWrapped(text);
    Overflow overflow = MeasureLines(text);
    TextRoom smaller = *this;
    for (Vela::VelaFont* face : smallerFonts) {
        if (overflow.Fits())
            break;
        smaller.font = face;
        overflow = smaller.MeasureLines(text);
    }
    return overflow;
}

// A wrapped text only overflows sideways where a word alone is wider than
// the room: the layout then breaks inside it.
TextRoom::Overflow TextRoom::MeasureWrapped(const std::wstring& text) const
{
    Overflow overflow;
    ForEachPiece(text, L" \n", [&](const std::wstring& word) {
        NoteWidest(overflow, PieceWidth(font, word), word, width);
    });
    if (height > 0) {
        Vela::Graphics measure;
        measure.SetFont(font);
        measure.SetColorCodes(true);
        const int tall = measure.DrawWrappedText(Vela::Rect(0, 0, width, 0), text, -1, Vela::Graphics::kJustifyLeft,
                                                 false);
        overflow.tall = tall - height;
    }
    return overflow;
}

// Lines are as long as they were written, measured as the popups, buttons
// and the task line measure them; the height is the game's measure of a
// popup's lines (wrapped in more room than the widest line needs).
TextRoom::Overflow TextRoom::MeasureLines(const std::wstring& text) const
{
    Overflow overflow;
    ForEachPiece(text, L"\n", [&](const std::wstring& line) {
        NoteWidest(overflow, font->StringWidth(line), line, width);
    });
    if (height <= 0)
        return overflow;
    if (layout == Layout::Line) {
        overflow.tall = font->GetHeight() - height;
        return overflow;
    }
    const int widest = Vela::PopupTextWidth(font, text);
    overflow.tall = Vela::PopupTextHeight(font, text, widest + Vela::kPopupWrapSlack) - height;
    return overflow;
}
