#pragma once

#include "framework/util/CountedPtr.h"

#include <string>
#include <utility>
#include <vector>

// What opens a tutorial step's successor: an event kind ("on_start",
// "building_complete" ...) narrowed by a tag and a value.
struct TutorialCondition {
    std::string type;
    std::string tag;
    std::string value;
};

// One step of a level's tutorial as "tutorial.xml" gives it: the dialog's
// picture and text ids, a road tag, the arrows (tag, side) and the
// conditions. The tutorial manager shows it and marks it shown.
class TutorialTask {
public:
    using Arrow = std::pair<std::string, std::string>;

    TutorialTask() = default;
    virtual ~TutorialTask() = default;

    // The arrows become the first pair followed by the further pairs; the
    // step shares the condition records.
    void Set(const std::string& image, const std::string& text, const std::string& roadTag, const Arrow& firstArrow,
             const std::vector<Arrow>& furtherArrows, const std::vector<counted::ptr<TutorialCondition>>& conditions);

    std::vector<counted::ptr<TutorialCondition>> conditions;
    std::string image;
    std::string text;
    std::string roadTag;
    std::vector<Arrow> arrows;
    bool shown = false;
};
