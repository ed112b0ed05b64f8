// Every kind of item and building the game makes is met somewhere in the
// campaign: placed on one of its levels, made there by a building or a
// generator, or sent by its animal generator. A kind nobody ever meets is a
// kind nobody ever tested by playing.

#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/LevelDescription.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/ShippedLevelFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace k3test {
namespace {

// Type and subtype; "*" stands for a subtype none of the named ones of the
// type, the catch-all every dispatch on subtypes has.
using Kind = std::pair<std::string, std::string>;

const std::set<std::string> kNamedSubtypes = {
    // buildings
    "castle", "house", "house_left", "house_right", "market", "guardtower", "barracks", "gate_l", "gate_r", "farm",
    "fisher", "goldmine", "stonepit", "sawmill", "pump", "brewery", "shoe", "storehouse", "blacksmith", "workshop",
    "fortress", "fortress_wood", "fortress2", "underwater", "boatstation", "balloonstation", "fence_l", "fence_r",
    "temple_air", "temple_fire", "temple_ground", "temple_water",
    // the other kinds
    "totem", "swamp", "crack", "sands", "fire", "crater", "wood", "ice", "stones", "res_stones", "food", "gold",
    "water", "floating", "cave", "big", "barbarian", "monk", "idol", "cart", "breakable", "boots", "clock",
    "res_boost", "road_boost", "action_boost", "bush", "bonusgen", "foodhelper", "woodhelper", "goldhelper",
    "edelweiss", "seastar", "quest", "fire_flower", "infection", "left", "right", "fishes", "viking"
};

Kind KindOf(const ItemTemplate& record)
{
    const std::string subtype = record.GetSubtype();
    return { record.GetType(), kNamedSubtypes.count(subtype) ? subtype : "*" };
}

// What the levels hold, with the products of their buildings and
// generators and their animals.
std::set<Kind> KindsMet(std::set<std::string>& unknownNames)
{
    std::set<Kind> met;
    for (const std::string& file : ShippedLevelFiles("res/xml/levels")) {
        LevelDescription level;
        EXPECT_TRUE(level.LoadLevelFile(file)) << file;
        auto meet = [&](const std::string& name) {
            counted::ptr<ItemTemplate> record = level.GetTemplate(name);
            if (!record.IsValid()) {
                unknownNames.insert(file + ": " + name);
                return;
            }
            met.insert(KindOf(*record));
            std::istringstream products(record->GetGameValue("resources"));
            for (std::string product; std::getline(products, product, ',');)
                if (counted::ptr<ItemTemplate> made = level.GetTemplate(product); made.IsValid())
                    met.insert(KindOf(*made));
        };
        for (const counted::ptr<ItemTemplate>& item : level.items)
            meet(item->name);
        if (!level.animalName.empty())
            met.insert({ "animal", level.animalName });
    }
    return met;
}

TEST(EpisodeKinds, EveryKindTheGameMakesIsMetInTheEpisode)
{
    AtSourceRoot root;
    std::set<std::string> unknownNames;
    const std::set<Kind> met = KindsMet(unknownNames);
    EXPECT_TRUE(unknownNames.empty()) << *unknownNames.begin();

    std::set<Kind> wanted;
    for (const char* subtype :
         { "castle",     "house",     "house_left", "house_right",   "market",      "guardtower",    "barracks",
           "gate_l",     "gate_r",    "farm",       "fisher",        "goldmine",    "stonepit",      "sawmill",
           "pump",       "brewery",   "shoe",       "storehouse",    "blacksmith",  "workshop",      "fortress",
           "fortress_wood", "fortress2", "underwater", "boatstation", "balloonstation", "fence_l",   "fence_r",
           "temple_air", "temple_fire", "temple_ground", "temple_water" })
        wanted.insert({ "building", subtype });
    const std::vector<std::pair<std::string, std::vector<std::string>>> others = {
        { "tree", { "totem", "*" } },
        { "obstacle", { "swamp", "crack", "sands", "fire", "crater", "wood", "ice", "stones", "res_stones" } },
        { "resource", { "food", "wood", "stones", "gold", "water", "floating", "cave" } },
        { "wreck", { "big", "*" } },
        { "afterfire", { "*" } },
        { "destpoint", { "*" } },
        { "notify", { "*" } },
        { "guard", { "barbarian", "monk", "idol", "cart", "breakable" } },
        { "bonus", { "boots", "clock", "res_boost", "road_boost", "action_boost", "*" } },
        { "bridge", { "*" } },
        { "res_generator", { "bush", "bonusgen", "foodhelper", "woodhelper", "goldhelper", "*" } },
        { "artefakt", { "edelweiss", "seastar", "quest", "fire_flower", "infection", "*" } },
        { "teleport", { "*" } },
        { "ladder", { "left", "right", "*" } },
        { "rope", { "*" } },
        { "key", { "*" } },
        { "animation", { "fishes", "*" } },
        { "effect_item", { "*" } },
        { "animal", { "boar", "octopuss" } },
        { "unit", { "viking" } },
    };
    for (const auto& [type, subtypes] : others)
        for (const std::string& subtype : subtypes)
            wanted.insert({ type, subtype });

    for (const Kind& kind : wanted)
        EXPECT_TRUE(met.count(kind)) << kind.first << " / " << kind.second << " appears in no level";
}

} // namespace
} // namespace k3test
