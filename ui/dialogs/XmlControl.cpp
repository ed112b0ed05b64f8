#include "ui/dialogs/XmlControl.h"

#include "framework/app/FatalError.h"
#include "ui/dialogs/XmlDialogManager.h"

#include <cstring>
#include <string>

namespace Vela {

namespace {

// Deeper nesting than any layout needs. Reading, building and freeing
// controls all recurse, so content may not nest deeper than this.
constexpr int kMaxControlNesting = 32;
// How deep the reading on this thread is now.
thread_local int controlNesting = 0;

struct ControlNestingLevel {
    ControlNestingLevel() { ++controlNesting; }
    ~ControlNestingLevel() { --controlNesting; }
};

} // namespace

XmlControl::XmlControl(XmlDialogManager* manager, const char* elementName)
    : elementName(elementName), owner(manager), style(new XmlStyle(manager))
{
}

bool XmlControl::Load(const pugi::xml_node& element)
{
    if (std::strcmp(element.name(), elementName) != 0 || !element.attribute("id"))
        return false;
    id = element.attribute("id").value();
    if (std::strcmp(elementName, "control") == 0 && element.attribute("type"))
        type = element.attribute("type").value();
    ApplyNamedStyle(element);
    // The named style came first, so for a key both define its value stays.
    XmlStyle::ReadImages(element.child("images"), style->images);
    XmlStyle::ReadAttributes(element.child("font"), style->font);
    XmlStyle::ReadAttributes(element.child("rect"), style->rect);
    XmlStyle::ReadParams(element, style->params);
    ControlNestingLevel nested;
    if (controlNesting > kMaxControlNesting)
        FatalError("dialogs.xml: control '" + id + "' is nested more than " + std::to_string(kMaxControlNesting)
                   + " controls deep");
    ReadChildren(element.child("controls"));
    return true;
}

void XmlControl::ApplyNamedStyle(const pugi::xml_node& element)
{
    const pugi::xml_attribute named = element.attribute("style");
    if (!named)
        return;
    counted::ptr<XmlStyle> source = owner ? owner->GetStyle(named.value()) : counted::ptr<XmlStyle>();
    if (!source.IsValid())
        FatalError(std::string("Control style '") + named.value() + "' was not found");
    style->CopyFrom(source);
}

void XmlControl::ReadChildren(const pugi::xml_node& controls)
{
    for (const pugi::xml_node& child : controls.children()) {
        if (!child.attribute("id"))
            continue;
        counted::ptr<XmlControl> description(new XmlControl(owner));
        if (description->Load(child))
            children.push_back(description);
    }
}

} // namespace Vela
