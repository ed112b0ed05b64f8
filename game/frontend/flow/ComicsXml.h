#pragma once

#include "game/frontend/flow/ComicsStep.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// One page of a comics story, "res/xml/comics/<name>.xml": the caption's
// text key, how long the page lasts, the page after it and its picture
// layers in drawing order.
class ComicsXml {
public:
    static constexpr const char* kFolder = "res/xml/comics/";

    virtual ~ComicsXml() = default;

    // Replaces the page with the file's. A file that cannot be read, or a
    // name that is not a plain name (letters, digits, '_'), leaves an empty
    // page (no caption, no layers, no time, no next page) and gives false.
    // Layers without an image are skipped; an image id that names no image
    // raises the resource manager's error. A time or zoom outside the
    // content's rules (ContentNumberRules) is fatal.
    bool Load(const std::string& name);

    // Every layer one 10 ms step on.
    void Step();
    void Draw(Vela::Graphics* graphics, float originX, float originY);

    std::string textKey;
    std::string nextName; // empty on the last page
    int latencyMs = 0;    // kept with the page, not played
    int timeMs = 0;
    std::vector<ComicsStep> layers;

private:
    void Clear();
    static void CheckNumbers(const std::string& path, const pugi::xml_node& page);
    void ReadLayer(const pugi::xml_node& element);
};
