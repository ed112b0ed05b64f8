/*
 * Translates the text entries of an XML style into images, fonts, sounds, colours and rectangles
 * for controls. Each lookup treats an empty string as a missing key and then returns a fallback or
 * leaves the output alone. Rectangles come in two steps: DialogRect computes one relative to the
 * dialog, and OnScreen shifts it.
 */
#include "ui/dialogs/ControlAttributes.h"

#include "framework/resources/ResourceAccess.h"
#include "ui/dialogs/NControl.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/XmlStyle.h"
#include "ui/xml/XmlValues.h"

#include <cstdlib>

namespace Vela {

namespace {

const Widget* OwnerWidget(const NControl& control)
{
    // Null for a control without an owner; both callers have to allow for that.
    return control.owner ? control.owner->GetNDialog() : nullptr;
}

} // namespace

VelaImage* ControlAttributes::Image(const XmlStyle& style, const std::string& key)
{
    const std::string id = style.GetImage(key);
    return id.empty() ? nullptr : GetImageById(id, true);
}

VelaFont* ControlAttributes::Font(const XmlStyle& style, const std::string& key)
{
    const std::string id = style.GetFontString(key);
    return id.empty() ? nullptr : GetFontById(id);
}

int ControlAttributes::Sound(const XmlStyle& style, const std::string& key)
{
    const std::string id = style.GetParamString(key);
    return id.empty() ? -1 : GetSoundById(id, false);
}

bool ControlAttributes::Colour(const XmlStyle& style, const std::string& key, Color& colour)
{
    const std::string text = style.GetFontString(key);
    if (text.empty())
        return false;
    colour = Color(ParseXmlColour(text.c_str()));
    return true;
}

bool ControlAttributes::HexColour(const XmlStyle& style, const std::string& key, Color& colour)
{
    const std::string text = style.GetFontString(key);
    if (text.empty())
        return false;
    // Past 32 bits the value saturates, as the decimal reading does.
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
    colour = Color(static_cast<uint32_t>(value > 0xFFFFFFFFull ? 0xFFFFFFFFull : value));
    return true;
}

Rect ControlAttributes::DialogRect(const NControl& control, const XmlStyle& style, const VelaImage* image)
{
    Rect rect;
    style.ComputeRect(OwnerWidget(control), image, rect.x, rect.y, rect.width, rect.height);
    return rect;
}

Rect ControlAttributes::OnScreen(const NControl& control, const Rect& relative)
{
    const Widget* dialog = OwnerWidget(control);
    if (!dialog)
        return relative;
    // Only the position moves: a dialog at (100, 50) turns (10, 20) into (110, 70). Applying this
    // twice would add the offset twice.
    return Rect(relative.x + dialog->x, relative.y + dialog->y, relative.width, relative.height);
}

} // namespace Vela
