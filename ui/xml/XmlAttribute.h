#pragma once

#include <pugixml.hpp>
#include <string>

namespace Vela {

// One attribute of a loaded document, read by the game's value rules
// (XmlValues.h). It refers into the document, which must outlive it; an empty
// handle reads 0, false and the empty text.
class XmlAttribute {
public:
    explicit XmlAttribute(const pugi::xml_attribute& attribute) : attribute(attribute) {}
    virtual ~XmlAttribute() = default;

    int AsInt() const;
    float AsFloat() const;
    bool AsBool() const;
    std::string AsString() const;

private:
    pugi::xml_attribute attribute;
};

} // namespace Vela
