#include "game/items/LevelItem.h"

#include "ui/xml/XmlValues.h"

namespace {

// Base values with the overriding ones replacing equal keys.
std::map<std::string, std::string> Merged(const std::map<std::string, std::string>& base,
                                          const std::map<std::string, std::string>& overriding)
{
    std::map<std::string, std::string> result = base;
    for (const auto& [key, value] : overriding)
        result[key] = value;
    return result;
}

} // namespace

void LevelItem::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& record)
{
    column = Vela::ParseDecimalPrefix(record->GetAttribute("x").c_str());
    row = Vela::ParseDecimalPrefix(record->GetAttribute("y").c_str());
    position = { column * ItemTemplate::kCellSize, row * ItemTemplate::kCellSize };
    itemName = record->name;
    auto found = templates.find(record->name);
    if (found == templates.end())
        return;
    const ItemTemplate& base = *found->second;
    templateName = base.name;
    type = base.type;
    subtype = base.subtype;
    attributes = Merged(base.attributes, record->attributes);
    gameValues = Merged(base.gameValues, record->gameValues);
    tiles = base.tiles;
    bounds = base.bounds;
    ItemTemplate merged;
    merged.gameValues = gameValues;
    merged.ReadGivesAndNeeds();
    gives = merged.gives;
    needs = merged.needs;
    imagePoint = GetPointTemplateAttr("image_spnt");
    tag = GetTemplateAttr("tag");
    visible = GetGameValue("visible") != "false";
}

void LevelItem::OccupyCells(const counted::ptr<BoardItem>&)
{
    occupiedCells.clear();
    std::vector<TileOffset> offsets = tiles.empty() ? std::vector<TileOffset> { TileOffset {} } : tiles;
    // Rows and columns are bounded separately: a column past the right edge
    // is no cell at all, not one of the next row.
    for (const TileOffset& offset : offsets) {
        TileOffset cell { column + offset.column, row + offset.row };
        if (cell.column >= 0 && cell.row >= 0 && cell.column < gridColumns && cell.row < gridRows)
            occupiedCells.push_back(cell);
    }
}

std::string LevelItem::GetGameValue(const std::string& key) const
{
    auto found = gameValues.find(key);
    return found == gameValues.end() ? std::string() : found->second;
}

int LevelItem::GetIntGameValue(const std::string& key) const
{
    return Vela::ParseDecimalPrefix(GetGameValue(key).c_str());
}

std::string LevelItem::GetTemplateAttr(const std::string& key) const
{
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
}

ItemPoint LevelItem::GetPointTemplateAttr(const std::string& key) const
{
    std::string text = GetTemplateAttr(key);
    size_t separator = text.find(';');
    if (separator == std::string::npos)
        return ItemPoint();
    return { Vela::ParseDecimalPrefix(text.substr(0, separator).c_str()),
             Vela::ParseDecimalPrefix(text.c_str() + separator + 1) };
}
