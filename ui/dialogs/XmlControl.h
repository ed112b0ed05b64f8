#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/dialogs/XmlStyle.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace Vela {

class XmlDialogManager;

// The description of one control of "res/xml/dialogs.xml": its id, its
// type, its merged style (the named style's entries first, then its own for
// the keys the style lacks) and its nested control descriptions in document
// order. Never changed after loading.
class XmlControl {
public:
    // The manager resolves "style"; it is not owned and may be null.
    explicit XmlControl(XmlDialogManager* manager, const char* elementName = "control");
    virtual ~XmlControl() = default;

    // False for an element of another name or without "id". A "style" that
    // names no style ends the process with a fatal message.
    bool Load(const pugi::xml_node& element);

    std::string GetId() const { return id; }
    std::string GetType() const { return type; }
    counted::ptr<XmlStyle> GetStyle() const { return style; }
    const std::vector<counted::ptr<XmlControl>>& GetChildren() const { return children; }

protected:
    const char* elementName;
    XmlDialogManager* owner;
    counted::ptr<XmlStyle> style;
    std::vector<counted::ptr<XmlControl>> children;
    std::string id;
    std::string type;

private:
    void ApplyNamedStyle(const pugi::xml_node& element);
    void ReadChildren(const pugi::xml_node& controls);
};

} // namespace Vela
