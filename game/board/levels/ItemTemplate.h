#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/ResourceAmounts.h"

#include <cstdint>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

// An item's hit box in pixels, relative to the top-left corner of its anchor
// cell: the template's <bounds> as given, else its tiles' box grown round
// its centre to kLeastHitPixels where smaller.
struct TemplateBounds {
    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    int32_t halfWidthSq = 0;
    int32_t halfHeightSq = 0;
    int32_t left = 0;
    int32_t top = 0;
};

// One covered cell, relative to the item's anchor cell.
struct TileOffset {
    int32_t column = 0;
    int32_t row = 0;
    bool operator==(const TileOffset&) const = default;
};

// A board cell's side in pixels, and half of it: a cell's centre is
// column * kCellPixels + kHalfCellPixels.
inline constexpr int32_t kCellPixels = 16;
inline constexpr int32_t kHalfCellPixels = kCellPixels / 2;

// The least a clickable item is hit over, across and down, so that a
// player on a 1024 x 768 screen hits it without hunting for it.
inline constexpr int32_t kLeastHitPixels = 20;

// One kind of board item as "templates.xml" describes it, or one item of a
// level file with the values it overrides. Filled once by a reader, then
// shared read-only between the level description and the items.
class ItemTemplate {
public:
    static constexpr int32_t kCellSize = kCellPixels;

    ItemTemplate() = default;

    // Fill the record from a `template` element / a level's `item` element;
    // false (record unchanged) only for an empty handle.
    bool ReadTemplateElement(const pugi::xml_node& element);
    bool ReadItemElement(const pugi::xml_node& element);

    std::string GetName() const { return name; }
    std::string GetType() const { return type; }
    std::string GetSubtype() const { return subtype; }
    // Empty / 0 when the key is absent.
    std::string GetAttribute(const std::string& key) const;
    std::string GetGameValue(const std::string& key) const;
    int GetGameValueInt(const std::string& key) const;
    bool IsSkippedInEpisode(const std::string& episode) const;

    // Steps of the readers.
    void SetSkipEpisodes(const std::string& text);
    void ComputeBounds(const pugi::xml_node& element);
    void ReadGivesAndNeeds();

    std::string name;
    std::string type;
    std::string subtype;
    std::vector<std::string> skipEpisodes;
    std::map<std::string, std::string> attributes;
    std::vector<TileOffset> tiles;
    std::map<std::string, std::string> gameValues;
    TemplateBounds bounds;
    ResourceAmounts gives;
    ResourceAmounts needs;
    int32_t timeForActionMs = 0;

private:
    void ReadTiles(const pugi::xml_node& element);
};

using TemplateMap = std::map<std::string, counted::ptr<ItemTemplate>>;
