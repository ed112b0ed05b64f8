/*
 * Turns the wrapped attribute into typed values: numbers and booleans go through shared parsing
 * functions, while text is returned as stored.
 */
#include "ui/xml/XmlAttribute.h"

#include "framework/util/XmlFile.h"
#include "ui/xml/XmlValues.h"

namespace Vela {

int XmlAttribute::AsInt() const
{
    return XmlInt(attribute);
}

float XmlAttribute::AsFloat() const
{
    return GetAttributeFloat(attribute);
}

bool XmlAttribute::AsBool() const
{
    return XmlBool(attribute);
}

std::string XmlAttribute::AsString() const
{
    return attribute.value();
}

} // namespace Vela
