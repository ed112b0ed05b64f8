#include "ui/hud/TextMeasure.h"

#include "framework/media/VelaFont.h"
#include "ui/graphics/Graphics.h"
#include "ui/xml/TextReplace.h"

namespace Vela {

int PopupTextWidth(VelaFont* font, const std::wstring& text)
{
    return font ? font->StringWidth(text) : 0;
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
