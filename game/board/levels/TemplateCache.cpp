/*
 * Turns the template file into per-episode template maps, caching at two levels. Load compares the
 * file's bytes with those of the last cache and parses only when they differ. On the cache it
 * returns, ForEpisode runs ReadEpisode at an episode's first request and keeps the result. One
 * mutex guards the last cache, another each cache's episode map.
 */
#include "game/board/levels/TemplateCache.h"

#include "framework/util/XmlFile.h"
#include "game/board/levels/ContentNumberRules.h"

namespace {

// A group without an episode applies everywhere. "EPV" also takes the "EP01" groups, but not the
// other way round.
bool GroupApplies(const std::string& groupEpisode, const std::string& levelEpisode)
{
    return groupEpisode.empty() || groupEpisode == levelEpisode || (levelEpisode == "EPV" && groupEpisode == "EP01");
}

} // namespace

std::shared_ptr<TemplateCache> TemplateCache::Load(const char* path, pugi::xml_parse_result& result)
{
    static std::mutex lastLock;
    static std::shared_ptr<TemplateCache> last;
    result = pugi::xml_parse_result();
    std::vector<uint8_t> bytes;
    const int status = Vela::ReadContentFile(path, bytes);
    if (status != pugi::status_ok) {
        result.status = static_cast<pugi::xml_parse_status>(status);
        return nullptr;
    }
    // Taken after the file is read, so threads wait only for the comparison and the parse. A
    // failed parse leaves `last` in place.
    std::lock_guard<std::mutex> hold(lastLock);
    if (last && last->bytes == bytes)
        return last;
    auto made = std::make_shared<TemplateCache>();
    made->document = std::make_shared<pugi::xml_document>();
    result = Vela::LoadXmlBytes(*made->document, bytes);
    if (!result)
        return nullptr;
    made->bytes = std::move(bytes);
    last = made;
    return made;
}

std::shared_ptr<const TemplateCache::Episode> TemplateCache::ForEpisode(const std::string& episode)
{
    std::lock_guard<std::mutex> hold(episodesLock);
    // A first request inserts a null pointer, which the reference then fills in place under the
    // lock.
    std::shared_ptr<const Episode>& found = episodes[episode];
    if (!found)
        found = std::make_shared<const Episode>(ReadEpisode(document->child("root"), episode));
    return found;
}

void TemplateCache::ReadSection(const pugi::xml_node& section, const std::string& episode, Episode& into)
{
    for (pugi::xml_node element = section.child("template"); element; element = element.next_sibling()) {
        counted::ptr<ItemTemplate> record(new ItemTemplate);
        record->ReadTemplateElement(element);
        // Skipped before the checks, so a template the episode does not use reports no problems.
        if (record->IsSkippedInEpisode(episode))
            continue;
        for (std::string& problem :
             ContentNumberRules::CheckItemElement(element, false, "template '" + record->name + "'"))
            into.problems.push_back(std::move(problem));
        // Registered under the element's first name; the first registration wins.
        into.templates.emplace(element.attribute("name").value(), record);
    }
}

TemplateCache::Episode TemplateCache::ReadEpisode(const pugi::xml_node& root, const std::string& episode)
{
    Episode read;
    for (pugi::xml_node group = root.child("templates"); group; group = group.next_sibling()) {
        if (!GroupApplies(group.attribute("episode").value(), episode))
            continue;
        // This order matters because the first name wins: within a group, a building beats a
        // resource of the same name.
        for (const char* section : { "buildings", "resources", "different", "animals" })
            ReadSection(group.child(section), episode, read);
    }
    return read;
}
