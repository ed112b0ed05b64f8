#pragma once

#include <string>

namespace Vela {

class VelaFont;

// Measures of a popup text as the popups lay it out: the font's width of the
// widest of its lines ("\n" breaks them), and the height of the text word-wrapped (colour codes on,
// left-justified) in the given width. Both 0 without a font.
int PopupTextWidth(VelaFont* font, const std::wstring& text);
int PopupTextHeight(VelaFont* font, const std::wstring& text, int wrapWidth);
// The popups measure their text's height wrapped this much wider than its
// one-line width.
inline constexpr int kPopupWrapSlack = 100;

// The two characters '\' 'n' of a text become line breaks.
std::wstring PreparePopupText(const std::wstring& text);

} // namespace Vela
