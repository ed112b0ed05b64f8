/*
 * Walks the dialog layouts and has the content index check each reference it recognises. Run
 * starts one walk per style and per dialog, and CheckElement descends from there through all
 * nested elements. The place given in a fault is that outer style or layout, however deep the
 * element lies.
 */
#include "tools/contentcheck/LayoutFileCheck.h"

#include "framework/util/XmlFile.h"

#include <cstring>

void LayoutFileCheck::Run(const ContentIndex& index, FaultList& faults)
{
    pugi::xml_document document;
    // An unreadable file was reported when the index was made.
    if (!Vela::LoadXmlFile(document, ContentIndex::kDialogsPath))
        return;
    pugi::xml_node root = document.child("root");
    const std::string file = ContentIndex::kDialogsPath;
    for (pugi::xml_node style : root.child("styles").children("style"))
        CheckElement(index, file + ": style '" + style.attribute("name").value() + "'", style, faults);
    for (pugi::xml_node dialog : root.child("dialogs").children("dialog"))
        CheckElement(index, file + ": layout '" + dialog.attribute("id").value() + "'", dialog, faults);
}

void LayoutFileCheck::CheckElement(const ContentIndex& index, const std::string& where, const pugi::xml_node& element,
                                   FaultList& faults)
{
    using Kind = ContentIndex::Kind;
    // The first matching branch wins, so the order matters: "textid", "style" and the sounds are
    // recognised on any element, and only what remains on an <images> element is taken as a
    // picture id, whatever the attribute is called. An empty picture attribute is skipped.
    for (pugi::xml_attribute attribute : element.attributes()) {
        const char* name = attribute.name();
        std::string value = attribute.value();
        if (std::strcmp(name, "textid") == 0)
            index.Check(Kind::Text, where, value, faults);
        else if (std::strcmp(name, "style") == 0)
            index.Check(Kind::Style, where, value, faults);
        else if (std::strcmp(name, "snd_click") == 0 || std::strcmp(name, "snd_over") == 0)
            index.Check(Kind::Sound, where, value, faults);
        else if (std::strcmp(element.name(), "images") == 0 && !value.empty())
            index.Check(Kind::Image, where, value, faults);
        else if (std::strcmp(element.name(), "font") == 0 && std::strcmp(name, "name") == 0)
            index.Check(Kind::Font, where, value, faults);
    }
    // Text and comments are children too in pugixml; only elements can carry attributes to check.
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element)
            CheckElement(index, where, child, faults);
}
