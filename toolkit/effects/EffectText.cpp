/*
 * Measures with whatever font the context holds, so a caller such as ClickEffect must set its own
 * font before calling.
 */
#include "toolkit/effects/EffectText.h"

#include "ui/graphics/Graphics.h"

namespace effecttext {

Size Measure(Vela::Graphics* graphics, const std::wstring& text)
{
    Size size;
    size.width = graphics->TextWidth(text);
    const Vela::Rect box(0, 0, size.width + 100, 10000);
    size.height = graphics->DrawWrappedText(box, text, -1, Vela::Graphics::kJustifyLeft, false);
    return size;
}

} // namespace effecttext
