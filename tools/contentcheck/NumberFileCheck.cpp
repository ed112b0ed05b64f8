/*
 * Reads each XML file around the levels, hands its elements to ContentNumberRules and files the
 * problems it returns under that file's path. The four checks share no state, so their order
 * affects only the order of the faults. The comics check does more: while reading the pages it
 * also gathers their links, then follows them from every page.
 */
#include "tools/contentcheck/NumberFileCheck.h"

#include "framework/util/XmlFile.h"
#include "game/board/levels/ContentNumberRules.h"
#include "tools/contentcheck/ContentIndex.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

using Place = ContentNumberRules::Place;

// A file that cannot be read is the other checks' fault.
bool ReadQuietly(pugi::xml_document& document, const std::string& path)
{
    return static_cast<bool>(Vela::LoadXmlFile(document, path.c_str()));
}

void AddAll(FaultList& faults, const std::string& where, const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        faults.Add(where, problem);
}

// Page name -> its next page ("" on a last page), for every page file.
std::map<std::string, std::string> ReadComicsLinks(FaultList& faults)
{
    // The key is the file name without its extension, the form in which a "next" attribute names a
    // page. A page that cannot be read gets no entry, so a story leading to it ends there for the
    // loop check.
    std::map<std::string, std::string> next;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(ContentIndex::kComicsFolder, failure)) {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string where = entry.path().generic_string();
        pugi::xml_document document;
        if (!ReadQuietly(document, where))
            continue;
        const pugi::xml_node page = document.child("comics");
        AddAll(faults, where, ContentNumberRules::CheckAttributes(Place::ComicsPage, page, "comics"));
        for (const pugi::xml_node& layer : page.children("layer"))
            AddAll(faults, where, ContentNumberRules::CheckAttributes(Place::ComicsLayer, layer, "layer"));
        next[entry.path().stem().string()] = page.attribute("next").value();
    }
    return next;
}

} // namespace

void NumberFileCheck::Run(FaultList& faults)
{
    CheckGlobals(faults);
    CheckMap(faults);
    CheckComics(faults);
    CheckAchievements(faults);
}

void NumberFileCheck::CheckGlobals(FaultList& faults)
{
    const std::string path = "res/xml/globals.xml";
    AddAll(faults, path, ContentNumberRules::CheckGlobalsFile(path));
}

void NumberFileCheck::CheckMap(FaultList& faults)
{
    const std::string path = "res/xml/levels/map.xml";
    pugi::xml_document document;
    if (!ReadQuietly(document, path))
        return;
    // Points are numbered from 1 in file order, so that a fault can say which one it means.
    int number = 0;
    for (const pugi::xml_node& point : document.child("map").child("dots").children("point"))
        AddAll(faults, path,
               ContentNumberRules::CheckAttributes(Place::MapPoint, point, "point " + std::to_string(++number)));
    // `children()` without a name takes every child element, whatever it is called.
    for (const pugi::xml_node& item : document.child("map").child("items").children()) {
        const std::string what = std::string("item '") + item.attribute("name").value() + "'";
        AddAll(faults, path, ContentNumberRules::CheckAttributes(Place::MapItem, item, what));
    }
}

// The screen turns pages until one has no next; a story that comes back to a
// page it showed plays on until the player skips it.
void NumberFileCheck::CheckComics(FaultList& faults)
{
    const std::map<std::string, std::string> next = ReadComicsLinks(faults);
    // Each page is tried as the beginning of a story, so every page that leads into a loop gets
    // its own fault. With a to b, b to c and c to b, the walk from a stops at the second b, and
    // faults are added for a, b and c.
    for (const auto& [first, following] : next) {
        std::set<std::string> seen { first };
        std::string page = following;
        // The walk stops at a last page, at a name with no entry, or at a page already in `seen`,
        // where the insert fails. It ends because `seen` can only grow to the number of pages.
        while (!page.empty() && next.count(page) && seen.insert(page).second)
            page = next.at(page);
        // Only the third ending leaves `page` in `seen`: a name without an entry is never
        // inserted, because `next.count` is tested first, so it is not taken for a loop.
        if (!page.empty() && seen.count(page))
            faults.Add(std::string(ContentIndex::kComicsFolder) + "/" + first + ".xml",
                       page == first && following == first ? "next '" + first + "' is the page itself"
                                                           : "its pages come back to '" + page
                                                                 + "' and never reach a last page");
    }
}

void NumberFileCheck::CheckAchievements(FaultList& faults)
{
    const std::string path = "res/xml/levels/achievements.xml";
    pugi::xml_document document;
    if (!ReadQuietly(document, path))
        return;
    // A missing element gives an empty pugixml node with no children, so a file without this
    // structure adds no faults here.
    for (const pugi::xml_node& level : document.child("root").child("levels").children("level"))
        AddAll(faults, path, ContentNumberRules::CheckAttributes(Place::Achievements, level, "level"));
}
