#pragma once

#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FaultList.h"

#include <pugixml.hpp>

// The dialog layouts' references: every picture of an <images> element, the
// font of a <font> element, the button sounds ("snd_click", "snd_over"),
// every "textid" and every "style" a style or a control names.
class LayoutFileCheck {
public:
    static void Run(const ContentIndex& index, FaultList& faults);

private:
    static void CheckElement(const ContentIndex& index, const std::string& where, const pugi::xml_node& element,
                             FaultList& faults);
};
