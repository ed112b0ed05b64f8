/*
 * Builds the fatal message from the item's class, template name and cell, with a placeholder when
 * the template name is empty.
 */
#include "game/items/ItemContentError.h"

#include "framework/app/FatalError.h"
#include "game/items/LevelItem.h"

void FatalItemContent(const LevelItem& item, const std::string& problem)
{
    std::string name = item.templateName.empty() ? std::string("(no template)") : item.templateName;
    Vela::FatalError(item.GetClassName() + " '" + name + "' at column " + std::to_string(item.cell.column) + ", row "
                     + std::to_string(item.cell.row) + ": " + problem);
}
