/*
 * Collects, level by level, which kinds of item are met, and prints the result against a fixed
 * list of wanted kinds. AddLevel is called once per loaded level and records through Meet;
 * LevelsOf reads the record back, and Missing and Lines are both built on it by walking Wanted. A
 * kind that is met but not in Wanted stays in the record and appears in neither, so a new kind of
 * item needs its entry in that list.
 */
#include "tools/contentcheck/KindTable.h"

#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/LevelDescription.h"

#include <sstream>

namespace {

const std::set<std::string>& NamedSubtypes()
{
    static const std::set<std::string> named = [] {
        std::set<std::string> names;
        for (const KindTable::Kind& kind : KindTable::Wanted())
            if (kind.second != "*")
                names.insert(kind.second);
        return names;
    }();
    return named;
}

} // namespace

const std::vector<KindTable::Kind>& KindTable::Wanted()
{
    // Built on the first call and kept, so the reference returned stays valid. NamedSubtypes calls
    // this function while building its own set; calling back from here would re-enter an
    // unfinished static, which C++ leaves undefined.
    static const std::vector<Kind> wanted = [] {
        const std::vector<std::pair<std::string, std::vector<std::string>>> subtypes = {
            { "building",
              { "castle",     "house",      "house_left",    "house_right",  "market",        "guardtower",
                "barracks",   "gate_l",     "gate_r",        "farm",         "fisher",        "goldmine",
                "stonepit",   "sawmill",    "pump",          "brewery",      "shoe",          "storehouse",
                "blacksmith", "workshop",   "fortress",      "fortress_wood", "fortress2",    "underwater",
                "boatstation", "balloonstation", "fence_l",  "fence_r",      "temple_air",    "temple_fire",
                "temple_ground", "temple_water" } },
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
        std::vector<Kind> kinds;
        // Flattens the lists into pairs in their written order, which is also the order of the
        // printed table: { "tree", { "totem", "*" } } becomes tree / totem, then tree / *.
        for (const auto& [type, names] : subtypes)
            for (const std::string& name : names)
                kinds.push_back({ type, name });
        return kinds;
    }();
    return wanted;
}

KindTable::Kind KindTable::KindOf(const ItemTemplate& record)
{
    const std::string subtype = record.GetSubtype();
    return { record.GetType(), NamedSubtypes().count(subtype) ? subtype : "*" };
}

void KindTable::Meet(const Kind& kind, const std::string& levelName)
{
    // The first meeting creates the entry. The level names form a set, so ten houses on one level
    // leave its name there once.
    levels[kind].insert(levelName);
}

void KindTable::AddLevel(const std::string& levelName, const LevelDescription& level,
                         std::vector<std::string>& unknownNames)
{
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        counted::ptr<ItemTemplate> record = level.GetTemplate(item->name);
        if (!record.IsValid()) {
            // An unknown name is added once per placed item, so a name placed three times on the
            // level is listed three times.
            unknownNames.push_back(levelName + ": " + item->name);
            continue;
        }
        Meet(KindOf(*record), levelName);
        // What a building or a generator makes is met where it stands.
        std::istringstream products(record->GetGameValue("resources"));
        // Splits at commas: "food,wood" looks up "food", then "wood". An empty value gives no
        // rounds at all, and spaces are not trimmed. A product without a template is passed over
        // and, unlike a placed item, does not go into unknownNames.
        for (std::string product; std::getline(products, product, ',');)
            if (counted::ptr<ItemTemplate> made = level.GetTemplate(product); made.IsValid())
                Meet(KindOf(*made), levelName);
    }
    // The animal is given by name and not as a placed item, so its kind is put together here, with
    // the name itself as the subtype.
    if (!level.animalName.empty())
        Meet({ "animal", level.animalName }, levelName);
}

std::set<std::string> KindTable::LevelsOf(const Kind& kind) const
{
    // Uses find because operator[] would add an entry and cannot be called on a const map. The set
    // is sorted as text, so "level10" comes before "level2".
    auto found = levels.find(kind);
    return found == levels.end() ? std::set<std::string>() : found->second;
}

std::vector<KindTable::Kind> KindTable::Missing() const
{
    std::vector<Kind> missing;
    // Before any level has been added this returns the whole wanted list.
    for (const Kind& kind : Wanted())
        if (LevelsOf(kind).empty())
            missing.push_back(kind);
    return missing;
}

std::vector<std::string> KindTable::Lines() const
{
    std::vector<std::string> lines;
    for (const Kind& kind : Wanted()) {
        std::string line = kind.first + " / " + kind.second + ":";
        const std::set<std::string> met = LevelsOf(kind);
        for (const std::string& level : met)
            line += " " + level;
        // Each level brings its own leading space, so an unmet kind still ends at the colon here
        // and gets " -".
        lines.push_back(met.empty() ? line + " -" : line);
    }
    return lines;
}
