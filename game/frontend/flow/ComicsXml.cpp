#include "game/frontend/flow/ComicsXml.h"

#include "engine/system/KLog.h"
#include "framework/app/FatalError.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/XmlFile.h"
#include "game/board/levels/ContentNumberRules.h"
#include "toolkit/scripts/ScriptText.h"

#include <climits>
#include <cstdlib>

namespace {

// A decimal integer as the C library reads one: leading blanks, a sign,
// digits up to the first other character; no digits read as 0 and values
// past the int range stop at its ends.
int ParseInt(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// "x,y"; a missing part reads 0.
void ParsePoint(const char* text, float& x, float& y)
{
    const std::string whole = text;
    const size_t comma = whole.find(',');
    x = static_cast<float>(ParseInt(whole.substr(0, comma)));
    y = comma == std::string::npos ? 0.0f : static_cast<float>(ParseInt(whole.substr(comma + 1)));
}

} // namespace

void ComicsXml::Clear()
{
    textKey.clear();
    nextName.clear();
    latencyMs = 0;
    timeMs = 0;
    layers.clear();
}

bool ComicsXml::Load(const std::string& name)
{
    Clear();
    // Page names come from content ("next"): they must not lead the path
    // out of the comics folder.
    if (!scripttext::IsPlainName(name)) {
        logMessage("ComicsXml: '%s' is not a page name (letters, digits and '_' only)", name.c_str());
        return false;
    }
    const std::string path = kFolder + name + ".xml";
    pugi::xml_document document;
    const pugi::xml_node page = Vela::LoadXmlFile(document, path.c_str()) ? document.child("comics") : pugi::xml_node();
    if (!page) {
        logMessage("ComicsXml: the page '%s' could not be read", path.c_str());
        return false;
    }
    CheckNumbers(path, page);
    textKey = page.attribute("text").as_string();
    timeMs = ParseInt(page.attribute("time_ms").as_string());
    nextName = page.attribute("next").as_string();
    latencyMs = ParseInt(page.attribute("latency_ms").as_string());
    for (pugi::xml_node element : page.children("layer"))
        ReadLayer(element);
    return true;
}

// The page's time and the layers' zooms are read by the content's rules; a
// value outside them ends the program with the content error box.
void ComicsXml::CheckNumbers(const std::string& path, const pugi::xml_node& page)
{
    using Place = ContentNumberRules::Place;
    std::vector<std::string> problems = ContentNumberRules::CheckAttributes(Place::ComicsPage, page, "comics");
    for (const pugi::xml_node& layer : page.children("layer"))
        for (const std::string& problem : ContentNumberRules::CheckAttributes(Place::ComicsLayer, layer, "layer"))
            problems.push_back(problem);
    if (!problems.empty())
        Vela::FatalError("ComicsXml: " + path + ": " + problems.front());
}

void ComicsXml::ReadLayer(const pugi::xml_node& element)
{
    ComicsStep layer;
    layer.imageId = element.attribute("image").as_string();
    if (layer.imageId.empty())
        return;
    ParsePoint(element.attribute("image_shift").as_string(), layer.startX, layer.startY);
    ParsePoint(element.attribute("moved_shift").as_string(), layer.endX, layer.endY);
    ParsePoint(element.attribute("zoom_center_shift").as_string(), layer.centreX, layer.centreY);
    layer.zoomStart = Vela::GetAttributeFloat(element.attribute("zoom_start"));
    layer.zoomEnd = Vela::GetAttributeFloat(element.attribute("zoom_end"));
    layer.image = Vela::GetImageById(layer.imageId, true);
    layer.Begin(timeMs);
    layers.push_back(layer);
}

void ComicsXml::Step()
{
    for (ComicsStep& layer : layers)
        layer.Step();
}

void ComicsXml::Draw(Vela::Graphics* graphics, float originX, float originY)
{
    for (ComicsStep& layer : layers)
        layer.Draw(graphics, originX, originY);
}
