#include "ui/hud/TextMeasure.h"

#include "framework/media/VelaFont.h"
#include "ui/graphics/Graphics.h"
#include "ui/xml/TextReplace.h"

#include <algorithm>

namespace Vela {

int PopupTextWidth(VelaFont* font, const std::wstring& text)
{
    if (!font)
        return 0;
    // Measured line by line: the box is as wide as its widest line, not as
    // the lines laid end to end.
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        widest = std::max(widest, font->StringWidth(text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

int PopupTextHeight(VelaFont* font, const std::wstring& text, int wrapWidth)
{
    if (!font)
        return 0;
    // Measuring only: the context never binds its target.
    Graphics measure;
    measure.SetFont(font);
    measure.SetColorCodes(true);
    return measure.DrawWrappedText(Rect(0, 0, wrapWidth, 0), text, -1, Graphics::kJustifyLeft, false);
}

std::wstring PreparePopupText(const std::wstring& text)
{
    std::wstring prepared = text;
    ReplaceAll(prepared, L"\\n", L"\n");
    return prepared;
}

} // namespace Vela
