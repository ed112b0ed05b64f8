#include "game/board/levels/ItemTemplate.h"

#include "ui/xml/XmlValues.h"

#include <algorithm>
#include <cstring>

namespace {

std::string Lookup(const std::map<std::string, std::string>& values, const std::string& key)
{
    auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

// Template geometry from content: pixel boxes and cell offsets far beyond a
// board of 2048 x 1408 pixels only overflow the sums and squares made of
// them, so they stop at these.
constexpr int32_t kFarthestPixel = 32768;
constexpr int32_t kFarthestTileOffset = 4096;

int32_t TemplatePixels(const pugi::xml_attribute& attribute)
{
    return std::clamp(Vela::XmlInt(attribute), -kFarthestPixel, kFarthestPixel);
}

TemplateBounds BoxFrom(int32_t left, int32_t top, int32_t halfWidth, int32_t halfHeight)
{
    TemplateBounds box;
    box.halfWidth = halfWidth;
    box.halfHeight = halfHeight;
    box.left = left;
    box.top = top;
    box.centerX = left + halfWidth;
    box.centerY = top + halfHeight;
    box.halfWidthSq = halfWidth * halfWidth;
    box.halfHeightSq = halfHeight * halfHeight;
    return box;
}

// A box made from the tiles is hit over at least kLeastHitPixels each way,
// grown round its own centre: a one-cell resource or a ladder drawn at 16
// pixels is otherwise a hunt for the pointer. The hit test takes
// |dx| < half, so a half of h is hit over 2h - 1 pixels.
TemplateBounds AtLeastClickable(const TemplateBounds& box)
{
    constexpr int32_t kLeastHalf = (kLeastHitPixels + 2) / 2;
    const int32_t halfWidth = std::max(box.halfWidth, kLeastHalf);
    const int32_t halfHeight = std::max(box.halfHeight, kLeastHalf);
    return BoxFrom(box.centerX - halfWidth, box.centerY - halfHeight, halfWidth, halfHeight);
}

} // namespace

bool ItemTemplate::ReadTemplateElement(const pugi::xml_node& element)
{
    if (!element)
        return false;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const char* key = attribute.name();
        if (std::strcmp(key, "name") == 0)
            name = attribute.value();
        else if (std::strcmp(key, "type") == 0)
            type = attribute.value();
        else if (std::strcmp(key, "subtype") == 0)
            subtype = attribute.value();
        else if (std::strcmp(key, "skip_episodes") == 0)
            SetSkipEpisodes(attribute.value());
        // emplace keeps the first of two equal names.
        attributes.emplace(key, attribute.value());
    }
    ReadTiles(element);
    for (const pugi::xml_attribute& attribute : element.child("gamevalues").attributes())
        gameValues.emplace(attribute.name(), attribute.value());
    ComputeBounds(element);
    ReadGivesAndNeeds();
    return true;
}

bool ItemTemplate::ReadItemElement(const pugi::xml_node& element)
{
    if (!element)
        return false;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        if (std::strcmp(attribute.name(), "name") == 0)
            name = attribute.value();
        attributes.emplace(attribute.name(), attribute.value());
    }
    // A level item's own game values: the last of two equal keys counts.
    for (const pugi::xml_attribute& attribute : element.child("gamevalues").attributes())
        gameValues[attribute.name()] = attribute.value();
    ComputeBounds(element);
    ReadGivesAndNeeds();
    return true;
}

void ItemTemplate::ReadTiles(const pugi::xml_node& element)
{
    for (pugi::xml_node row = element.child("tiles").child("tile"); row; row = row.next_sibling("tile")) {
        int32_t sx = std::clamp(Vela::XmlInt(row.attribute("sx")), -kFarthestTileOffset, kFarthestTileOffset);
        int32_t sy = std::clamp(Vela::XmlInt(row.attribute("sy")), -kFarthestTileOffset, kFarthestTileOffset);
        const char* pattern = row.attribute("pattern").value();
        for (int32_t i = 0; pattern[i] != '\0' && i <= kFarthestTileOffset; i++)
            if (pattern[i] == '1')
                tiles.push_back({ sx + i, sy });
    }
}

std::string ItemTemplate::GetAttribute(const std::string& key) const
{
    return Lookup(attributes, key);
}

std::string ItemTemplate::GetGameValue(const std::string& key) const
{
    return Lookup(gameValues, key);
}

int ItemTemplate::GetGameValueInt(const std::string& key) const
{
    auto found = gameValues.find(key);
    return found == gameValues.end() ? 0 : Vela::ParseDecimalPrefix(found->second.c_str());
}

bool ItemTemplate::IsSkippedInEpisode(const std::string& episode) const
{
    return std::find(skipEpisodes.begin(), skipEpisodes.end(), episode) != skipEpisodes.end();
}

void ItemTemplate::SetSkipEpisodes(const std::string& text)
{
    skipEpisodes.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            skipEpisodes.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void ItemTemplate::ComputeBounds(const pugi::xml_node& element)
{
    pugi::xml_node box = element.child("bounds");
    // A box the template gives is taken as drawn; the validator holds it to
    // kLeastHitPixels.
    if (box) {
        int32_t x = TemplatePixels(box.attribute("x"));
        int32_t y = TemplatePixels(box.attribute("y"));
        // Arithmetic shifts: a width of 15 gives 7, one of -3 gives -2.
        bounds = BoxFrom(x, y, TemplatePixels(box.attribute("w")) >> 1, TemplatePixels(box.attribute("h")) >> 1);
        return;
    }
    // The anchor cell is always inside the box computed from the tiles.
    int32_t minColumn = 0, minRow = 0, maxColumn = 0, maxRow = 0;
    for (const TileOffset& tile : tiles) {
        minColumn = std::min(minColumn, tile.column);
        maxColumn = std::max(maxColumn, tile.column);
        minRow = std::min(minRow, tile.row);
        maxRow = std::max(maxRow, tile.row);
    }
    bounds = AtLeastClickable(BoxFrom(minColumn * kCellSize, minRow * kCellSize,
                                      ((maxColumn - minColumn + 1) * kCellSize) >> 1,
                                      ((maxRow - minRow + 1) * kCellSize) >> 1));
}

void ItemTemplate::ReadGivesAndNeeds()
{
    gives = { GetGameValueInt("gives_food"), GetGameValueInt("gives_wood"), GetGameValueInt("gives_stones"),
              GetGameValueInt("gives_gold"), GetGameValueInt("gives_water") };
    needs = { GetGameValueInt("need_food"), GetGameValueInt("need_wood"), GetGameValueInt("need_stones"),
              GetGameValueInt("need_gold"), GetGameValueInt("need_water") };
    timeForActionMs = GetGameValueInt("time_for_action_ms");
}
