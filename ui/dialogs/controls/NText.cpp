/*
 * Shows wrapped text with its own font, colour, alpha and alignment. The text arrives through
 * SetText or, by id, through RefreshTexts, and both turn written line-break marks into real ones.
 * Draw measures the wrapped text when the vertical alignment depends on its height.
 */
#include "ui/dialogs/controls/NText.h"

#include "framework/resources/ResourceAccess.h"
#include "ui/dialogs/ControlAttributes.h"
#include "ui/graphics/Graphics.h"
#include "ui/xml/TextReplace.h"

namespace Vela {

namespace {

void BreakLines(std::wstring& text)
{
    // The mark is two characters, a backslash and the letter n, which become one line feed.
    ReplaceAll(text, L"\\n", L"\n");
}

} // namespace

NText::NText()
{
    mouseVisible = false;
    disabled = true;
}

NText::NText(const counted::ptr<XmlControl>& control, IDialog* owner) : NText()
{
    this->owner = owner;
    description = control;
    Configure(*control->GetStyle());
}

void NText::Configure(const XmlStyle& style)
{
    alpha = 255;
    id = description->GetId();
    textId = style.GetParamString("textid");
    RefreshTexts();
    // An absent key would read as 0, which means centred, so the member is replaced only when the
    // key has text.
    if (!style.GetParamString("halign").empty())
        hAlign = style.GetParamInt("halign");
    if (!style.GetParamString("valign").empty())
        vAlign = style.GetParamInt("valign");
    ApplyFont(style);
    textShiftX = style.GetParamInt("hor_text_shift");
    textShiftY = style.GetParamInt("ver_text_shift");
    Resize(ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, nullptr)));
}

void NText::ApplyFont(const XmlStyle& style)
{
    if (VelaFont* named = ControlAttributes::Font(style, "name"))
        font = named;
    Color colour;
    if (ControlAttributes::HexColour(style, "header_color", colour))
        SetColor(0, colour);
    if (ControlAttributes::HexColour(style, "lines_color", colour))
        SetColor(0, colour);
    ControlAttributes::Colour(style, "text_color", textColor);
}

void NText::SetText(const std::wstring& newText)
{
    text = newText;
    BreakLines(text);
}

void NText::RefreshTexts()
{
    // With an id, this replaces whatever SetText stored; without one the current text stays.
    if (!textId.empty())
        text = GetStringById(textId);
    BreakLines(text);
}

void NText::Move(int newX, int newY)
{
    Resize(newX, newY, width, height);
}

void NText::MoveBy(int dx, int dy)
{
    Resize(x + dx, y + dy, width, height);
}

int NText::MeasuredHeight()
{
    // A scratch Graphics does the wrapping at the control's width, so measuring leaves the state
    // of the one in Draw alone.
    Graphics measure;
    measure.SetFont(font);
    return measure.DrawWrappedText(Rect(0, 0, width, 0), text, -1, Graphics::kJustifyLeft, false);
}

void NText::Draw(Graphics* graphics)
{
    // Font, colour and alpha are put back at the end, so later drawing with the same Graphics is
    // not affected.
    VelaFont* savedFont = graphics->GetFont();
    const Color savedColour = graphics->GetColor();
    graphics->SetFont(font);
    graphics->SetColor(textColor);
    int drawY = textShiftY;
    // Only centred and bottom text need the height. In a control 60 high, text 20 high starts 20
    // down when centred and 40 down at the bottom, plus the shift.
    const int measured = font && (vAlign == 0 || vAlign == 1) ? MeasuredHeight() : 0;
    if (vAlign == 0)
        drawY += (height - measured) / 2;
    else if (vAlign == 1)
        drawY += height - measured;
    const int savedAlpha = graphics->GetAlpha();
    graphics->SetAlpha(alpha);
    // Alignments other than -1, 0 and 1 draw nothing. Right-aligned text gets a width 3 pixels
    // smaller, 97 in a control 100 wide.
    if (hAlign == 0 || hAlign == -1)
        graphics->DrawWrappedString(text, textShiftX, drawY, width, -1, hAlign);
    else if (hAlign == 1)
        graphics->DrawWrappedString(text, textShiftX, drawY, width - 3, -1, 1);
    graphics->SetAlpha(savedAlpha);
    graphics->SetFont(savedFont);
    graphics->SetColor(savedColour);
}

} // namespace Vela
