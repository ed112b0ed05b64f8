/*
 * Rebuilds a map from level number to image and text out of an XML file, parsing first so that a
 * failed load leaves the old map alone.
 */
#include "game/frontend/levels/LevelListTable.h"

#include "engine/system/KLog.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

bool LevelListTable::Load(const char* path)
{
    pugi::xml_document document;
    if (!Vela::LoadXmlFile(document, path))
        return false;
    entries.clear();
    for (int level = 0; level < kLevels; level++)
        entries[level] = Entry();
    for (pugi::xml_node level : document.child("root").child("levels").children("level")) {
        int index = 0;
        Vela::StringToInt(std::string_view(level.attribute("index").value()), index);
        // Only the game's levels have an entry; the table never grows past them.
        if (index < 0 || index >= kLevels) {
            logMessage("LevelListTable: level index %d in \"%s\" is outside 0 to %d, skipped.", index, path,
                       kLevels - 1);
            continue;
        }
        // The whole entry is replaced: pugixml reads a missing attribute as an empty string, so a
        // later element without a text also clears the earlier text.
        entries[index] = Entry(level.attribute("image").value(), level.attribute("text").value());
    }
    return true;
}
