#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/xml/XmlAttribute.h"

#include <map>
#include <pugixml.hpp>
#include <string>

namespace Vela {

class VelaImage;
class Widget;
class XmlDialogManager;

// The four key-value groups of a style, a dialog or a control in
// "res/xml/dialogs.xml": images (attributes of <images>), font (<font>), rect
// (<rect>) and params (the element's own attributes). Every insertion keeps
// the first value of a key, which is how a named style wins over the
// element that uses it. Lookups never add entries.
class XmlStyle {
public:
    using AttributeMap = std::map<std::string, counted::ptr<XmlAttribute>>;
    using ImageMap = std::map<std::string, std::string>;

    // The manager is not owned; it may be null (screen size then nominal).
    explicit XmlStyle(XmlDialogManager* manager) : owner(manager) {}
    virtual ~XmlStyle() = default;

    // Reads a <style> element; false when it is not one or has no "name".
    bool Load(const pugi::xml_node& element);
    // Each adds the element's attributes whose keys are not present yet.
    static void ReadImages(const pugi::xml_node& element, ImageMap& map);
    // Every attribute but "name".
    static void ReadParams(const pugi::xml_node& element, AttributeMap& map);
    static void ReadAttributes(const pugi::xml_node& element, AttributeMap& map);
    // Adds the entries of the style whose keys are missing here (sharing
    // them) and takes its name; an empty pointer adds nothing.
    void CopyFrom(const counted::ptr<XmlStyle>& style);
    const std::string& GetName() const { return name; }

    // Absent keys give the empty text, an empty pointer, 0 or false.
    std::string GetImage(const std::string& key) const;
    counted::ptr<XmlAttribute> GetParam(const std::string& key) const;
    std::string GetParamString(const std::string& key) const;
    int GetParamInt(const std::string& key) const;
    bool GetParamBool(const std::string& key) const;
    bool HasParam(const std::string& key) const;
    counted::ptr<XmlAttribute> GetFontAttribute(const std::string& key) const;
    std::string GetFontString(const std::string& key) const;
    counted::ptr<XmlAttribute> GetRectAttribute(const std::string& key) const;
    std::string GetRectString(const std::string& key) const;

    // The rectangle the rect entries describe, in whole pixels: against the
    // parent (may be null) for "parent" and "center_parent", the image (may
    // be null) for "image", the application's screen for "screen" and
    // "center_screen". Not clamped.
    void ComputeRect(const Widget* parent, const VelaImage* image, int& x, int& y, int& w, int& h) const;

    ImageMap images;
    AttributeMap params;
    AttributeMap font;
    AttributeMap rect;
    std::string name;
    XmlDialogManager* owner = nullptr;

private:
    static std::string Text(const AttributeMap& map, const std::string& key);
    int Extent(const std::string& key, int imageSize, int screenSize, int parentSize, bool hasParent) const;
    int Position(const std::string& key, int extent, int screenSize, int parentSize, bool hasParent) const;
};

} // namespace Vela
