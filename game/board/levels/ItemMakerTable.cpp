/*
 * Chooses an item class by name from a fixed table and keeps the makers that build those classes.
 * The two halves share nothing but the class name: ClassFor reads the rows, while Register, Find
 * and Clear work on a separate map. A class can therefore be selected while no maker for it
 * exists, and callers have to check both answers.
 */
#include "game/board/levels/ItemMakerTable.h"

#include <map>
#include <vector>

namespace {

// One row: a type, the subtypes it applies to (empty: any subtype) and the
// class. Rows of one type run from specific subtypes to the catch-all; a
// type without a catch-all makes nothing for other subtypes.
struct ClassRow {
    const char* type;
    std::vector<const char*> subtypes;
    const char* className;
};

const std::vector<ClassRow>& Rows()
{
    // Order matters, as the first matching row wins. The "building" row without subtypes must stay
    // below the other building rows, or it would hide them all; the same goes for "res_generator".
    static const std::vector<ClassRow> rows = {
        { "tree", {}, "Tree" },
        { "obstacle", {}, "Obstacle" },
        { "building", { "castle" }, "Castle" },
        { "building", { "blacksmith" }, "BlackSmith" },
        { "building", { "workshop" }, "Workshop" },
        { "building", { "farm" }, "Farm" },
        { "building", { "fisher" }, "Fisher" },
        { "building", { "goldmine" }, "Goldmine" },
        { "building", { "brewery" }, "Brewery" },
        { "building", { "house", "house_left", "house_right", "market", "guardtower", "barracks" }, "House" },
        { "building", { "gate_l", "gate_r" }, "Gate" },
        { "building", { "sawmill" }, "Sawmill" },
        { "building", { "pump" }, "PumpHouse" },
        { "building", { "shoe" }, "ShoeMaster" },
        { "building", { "stonepit" }, "Stonepit" },
        { "building", { "storehouse" }, "Store" },
        { "building", { "fortress", "fortress_wood", "fortress2" }, "Fortress" },
        { "building", { "underwater" }, "UnderWater" },
        { "building", { "boatstation" }, "BoatStation" },
        { "building", { "balloonstation" }, "BalloonStation" },
        { "building", {}, "Building" },
        { "resource", {}, "ResourceItem" },
        { "wreck", {}, "Wreck" },
        { "afterfire", {}, "Afterfire" },
        { "destpoint", {}, "DestPoint" },
        { "notify", {}, "NotifyPoint" },
        { "guard", { "barbarian", "monk" }, "Guard" },
        { "guard", { "idol", "cart", "breakable" }, "IdolGuard" },
        { "bonus", {}, "Bonus" },
        { "bridge", {}, "Bridge" },
        { "res_generator", { "goldhelper" }, "GoldHelper" },
        { "res_generator", { "foodhelper" }, "FoodHelper" },
        { "res_generator", { "woodhelper" }, "WoodHelper" },
        { "res_generator", {}, "ResGenerator" },
        { "artefakt", {}, "Artefakt" },
        { "teleport", {}, "Teleport" },
        { "ladder", {}, "Ladder" },
        { "rope", {}, "Rope" },
        { "key", {}, "Key" },
        { "animation", {}, "Animation" },
        { "unit", { "viking" }, "VikingUnit" },
        { "effect_item", {}, "EffectItem" },
    };
    return rows;
}

bool RowMatches(const ClassRow& row, const std::string& type, const std::string& subtype)
{
    // Compares the characters, not the pointers, because one side is a std::string.
    if (type != row.type)
        return false;
    if (row.subtypes.empty())
        return true;
    for (const char* candidate : row.subtypes)
        if (subtype == candidate)
            return true;
    return false;
}

// Built on first use, so a maker can be registered even while other static objects are still being
// initialised.
std::map<std::string, ItemMakerTable::Maker>& Makers()
{
    static std::map<std::string, ItemMakerTable::Maker> makers;
    return makers;
}

} // namespace

std::string ItemMakerTable::ClassFor(const std::string& type, const std::string& subtype)
{
    // "res_generator" with "goldhelper" gives GoldHelper, and with an unlisted subtype it falls
    // through to ResGenerator. "guard" with an unlisted subtype matches no row and gives the empty
    // name.
    for (const ClassRow& row : Rows())
        if (RowMatches(row, type, subtype))
            return row.className;
    return std::string();
}

const std::vector<std::string>& ItemMakerTable::ClassNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        // Takes one name per row and drops no duplicates. The names stay unique as long as
        // subtypes that share a class share a row, as those of House do.
        for (const ClassRow& row : Rows())
            all.push_back(row.className);
        return all;
    }();
    return names;
}

void ItemMakerTable::Register(const std::string& className, Maker maker)
{
    // The name is not checked against the rows: a maker stored under a misspelled name is kept but
    // never selected by ClassFor.
    Makers()[className] = std::move(maker);
}

const ItemMakerTable::Maker* ItemMakerTable::Find(const std::string& className)
{
    auto found = Makers().find(className);
    // An empty function counts as unregistered, since calling it would throw. The pointer leads
    // into the map and survives registrations of other names, but not Clear.
    return found == Makers().end() || !found->second ? nullptr : &found->second;
}

void ItemMakerTable::Clear()
{
    // Drops the makers only; the rows and class names stay, so Find gives null until makers are
    // registered again.
    Makers().clear();
}
