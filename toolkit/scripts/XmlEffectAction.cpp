/*
 * Turns an action element of an effect script into plain fields and lets code change single
 * numbers afterwards. The words for type, easing and subtype become their index in a fixed table,
 * and that index is the stored value. Parameter names and the from and to lists run in parallel:
 * the position of a name is the position of its value, which is what the two setters rely on.
 */
#include "toolkit/scripts/XmlEffectAction.h"

#include "toolkit/scripts/ScriptText.h"

#include <algorithm>
#include <iterator>

namespace {

template <size_t N>
int IndexOf(const char* const (&words)[N], const std::string& word)
{
    // A word that matches nothing gives the same 0 as the first entry, so callers cannot tell the
    // two apart.
    for (size_t i = 0; i < N; i++)
        if (word == words[i])
            return static_cast<int>(i);
    return 0;
}

// The order must follow the Type enum, since the index is stored as the type: "wait" is at index
// 3, which is kWait.
const char* const kTypes[] = { "move", "cycle", "pingpong", "wait", "set", "setimage", "spline" };
const char* const kEasings[] = { "linear", "sine", "quint", "quart", "quad",  "expo",
                                 "elastic", "cubic", "circ",  "bounce", "back" };
const char* const kSubtypes[] = { "in", "out", "inout" };

} // namespace

int32_t XmlEffectAction::ParseType(const std::string& word)
{
    return IndexOf(kTypes, word);
}

int16_t XmlEffectAction::ParseEasing(const std::string& word)
{
    return static_cast<int16_t>(IndexOf(kEasings, word));
}

int16_t XmlEffectAction::ParseSubtype(const std::string& word)
{
    return static_cast<int16_t>(IndexOf(kSubtypes, word));
}

void XmlEffectAction::Load(const pugi::xml_node& element)
{
    // The lists are emptied first so that loading an element into a used action leaves no old
    // values behind.
    fromValues.clear();
    toValues.clear();
    paramNames.clear();
    id = element.attribute("id").value();
    type = ParseType(element.attribute("type").value());
    time = scripttext::ParseFloat(element.attribute("time").value());
    const pugi::xml_node easingNode = element.child("easing");
    easing = ParseEasing(easingNode.attribute("type").value());
    equation = ParseSubtype(easingNode.attribute("subtype").value());
    paramNames = scripttext::ParseNameList(element.attribute("params").value());
    fromValues = scripttext::ParseFloatList(element.attribute("from").value());
    const std::string to = element.attribute("to").value();
    // For setimage the "to" text is an image id rather than numbers, so toValues stays empty and
    // SetToValue then changes nothing.
    if (type == kSetImage)
        imageId = to;
    else
        toValues = scripttext::ParseFloatList(to);
}

void XmlEffectAction::SetFromValue(const std::string& parameterName, float value)
{
    SetAt(paramNames, fromValues, parameterName, value);
}

void XmlEffectAction::SetToValue(const std::string& parameterName, float value)
{
    SetAt(paramNames, toValues, parameterName, value);
}

void XmlEffectAction::SetAt(const std::vector<std::string>& names, std::vector<float>& values,
                            const std::string& name, float value)
{
    const auto found = std::find(names.begin(), names.end(), name);
    const size_t position = static_cast<size_t>(std::distance(names.begin(), found));
    // A value list may be shorter than the name list. With names x, y and the single value 5, y is
    // found at position 1, which is past the end, so nothing is written.
    if (found != names.end() && position < values.size())
        values[position] = value;
}
