/*
 * Reads a style's attributes into four maps (images, params, font and rect) and turns the rect
 * entries into pixels. Everywhere the first value stored for a key stays, so the order of calls
 * decides precedence: XmlControl copies the named style in first and then reads its own
 * attributes. ComputeRect works out sizes, then positions that may depend on them, then the
 * anchor.
 */
#include "ui/dialogs/XmlStyle.h"

#include "framework/media/VelaImage.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/widgets/Widget.h"

#include <algorithm>
#include <cstring>

namespace Vela {

namespace {

counted::ptr<XmlAttribute> Find(const XmlStyle::AttributeMap& map, const std::string& key)
{
    auto found = map.find(key);
    return found == map.end() ? counted::ptr<XmlAttribute>() : found->second;
}

// emplace leaves existing keys alone, so entries already in the target win. For attribute maps
// only the counted pointer is copied, and both styles share the attribute object.
template <typename Map>
void AddMissing(Map& into, const Map& from)
{
    for (const auto& [key, value] : from)
        into.emplace(key, value);
}

} // namespace

bool XmlStyle::Load(const pugi::xml_node& element)
{
    // Only the presence of "name" is checked; an empty value is accepted as a name.
    if (std::strcmp(element.name(), "style") != 0 || !element.attribute("name"))
        return false;
    name = element.attribute("name").value();
    ReadImages(element.child("images"), images);
    ReadAttributes(element.child("font"), font);
    ReadAttributes(element.child("rect"), rect);
    ReadParams(element, params);
    return true;
}

void XmlStyle::ReadImages(const pugi::xml_node& element, ImageMap& map)
{
    // A missing element arrives as a null node, which has no attributes, so the map is left
    // unchanged.
    for (const pugi::xml_attribute& attribute : element.attributes())
        map.emplace(attribute.name(), attribute.value());
}

void XmlStyle::ReadParams(const pugi::xml_node& element, AttributeMap& map)
{
    for (const pugi::xml_attribute& attribute : element.attributes())
        if (std::strcmp(attribute.name(), "name") != 0 && !map.count(attribute.name()))
            map.emplace(attribute.name(), counted::ptr<XmlAttribute>(new XmlAttribute(attribute)));
}

void XmlStyle::ReadAttributes(const pugi::xml_node& element, AttributeMap& map)
{
    for (const pugi::xml_attribute& attribute : element.attributes())
        if (!map.count(attribute.name()))
            map.emplace(attribute.name(), counted::ptr<XmlAttribute>(new XmlAttribute(attribute)));
}

void XmlStyle::CopyFrom(const counted::ptr<XmlStyle>& style)
{
    if (!style.IsValid())
        return;
    AddMissing(images, style->images);
    AddMissing(params, style->params);
    AddMissing(font, style->font);
    AddMissing(rect, style->rect);
    // Unlike the map entries, the name is overwritten: the receiving style takes on the name of
    // the one it copied.
    name = style->name;
}

std::string XmlStyle::Text(const AttributeMap& map, const std::string& key)
{
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second->AsString();
}

std::string XmlStyle::GetImage(const std::string& key) const
{
    auto found = images.find(key);
    return found == images.end() ? std::string() : found->second;
}

counted::ptr<XmlAttribute> XmlStyle::GetParam(const std::string& key) const
{
    return Find(params, key);
}

std::string XmlStyle::GetParamString(const std::string& key) const
{
    return Text(params, key);
}

int XmlStyle::GetParamInt(const std::string& key) const
{
    auto found = params.find(key);
    // A missing key reads as 0, the same as a stored zero; HasParam tells the two apart.
    return found == params.end() ? 0 : found->second->AsInt();
}

bool XmlStyle::GetParamBool(const std::string& key) const
{
    auto found = params.find(key);
    return found != params.end() && found->second->AsBool();
}

bool XmlStyle::HasParam(const std::string& key) const
{
    return params.count(key) != 0;
}

counted::ptr<XmlAttribute> XmlStyle::GetFontAttribute(const std::string& key) const
{
    return Find(font, key);
}

std::string XmlStyle::GetFontString(const std::string& key) const
{
    return Text(font, key);
}

counted::ptr<XmlAttribute> XmlStyle::GetRectAttribute(const std::string& key) const
{
    return Find(rect, key);
}

std::string XmlStyle::GetRectString(const std::string& key) const
{
    return Text(rect, key);
}

namespace {

// Layouts place controls on a screen of about a thousand pixels; numbers far
// past it only overflow the centring, anchoring and offsets made of them.
int RectNumber(const XmlAttribute& number)
{
    constexpr int kFarthestRectPixel = 65536;
    // A value of 200000 becomes 65536 and -200000 becomes -65536.
    return std::clamp(number.AsInt(), -kFarthestRectPixel, kFarthestRectPixel);
}

} // namespace

// Resolves a width or height. A keyword whose reference is absent, such as "parent" without a
// parent, is not an error: it falls through and is read as a number.
int XmlStyle::Extent(const std::string& key, int imageSize, int screenSize, int parentSize, bool hasParent) const
{
    const std::string text = GetRectString(key);
    if (text.empty())
        return 0;
    if (text == "image" && imageSize >= 0)
        return imageSize;
    if (text == "screen")
        return screenSize;
    if (text == "parent" && hasParent)
        return parentSize;
    // The text is not empty here, so the key exists and the attribute pointer is valid.
    return RectNumber(*GetRectAttribute(key));
}

int XmlStyle::Position(const std::string& key, int extent, int screenSize, int parentSize, bool hasParent) const
{
    const std::string text = GetRectString(key);
    if (text.empty())
        return 0;
    if (text == "center_screen")
        return (screenSize - extent) / 2;
    if (text == "center_parent" && hasParent)
        return (parentSize - extent) / 2;
    // "parent" and "screen" yield the far edge, not the origin, which is useful together with an
    // anchor that subtracts the extent again.
    if (text == "parent" && hasParent)
        return parentSize;
    if (text == "screen")
        return screenSize;
    return RectNumber(*GetRectAttribute(key));
}

void XmlStyle::ComputeRect(const Widget* parent, const VelaImage* image, int& x, int& y, int& w, int& h) const
{
    const int screenWidth = XmlDialogManager::ScreenWidth(owner);
    const int screenHeight = XmlDialogManager::ScreenHeight(owner);
    const bool hasParent = parent != nullptr;
    // -1 stands for "no image": "image" then falls through to the number.
    const int imageWidth = image ? image->GetWidth() : -1;
    const int imageHeight = image ? image->GetHeight() : -1;
    // Sizes must come before positions because centring uses them. Of the parent only the width
    // and height are used, so its own x and y are not part of the result.
    w = Extent("w", imageWidth, screenWidth, hasParent ? parent->width : 0, hasParent);
    h = Extent("h", imageHeight, screenHeight, hasParent ? parent->height : 0, hasParent);
    x = Position("x", w, screenWidth, hasParent ? parent->width : 0, hasParent);
    y = Position("y", h, screenHeight, hasParent ? parent->height : 0, hasParent);
    const std::string anchor = GetRectString("anchor");
    // The anchor tells which edge the position named. With y "screen" on a height of 768 and h 50,
    // "bottom" gives 718, flush with the lower edge; with x "parent" in a parent 300 wide and w
    // 80, "top_right" gives 220. Any other anchor leaves the position as the top left corner.
    if (anchor == "bottom")
        y -= h;
    else if (anchor == "top_right")
        x -= w;
}

} // namespace Vela
