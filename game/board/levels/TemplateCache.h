#pragma once

#include "game/board/levels/ItemTemplate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <vector>

// The template file parsed once per content, and each episode's templates
// read from it once: every level of an episode names the same few hundred
// templates, and reading and checking them was most of a level's load.
// The file is still read at every load, and bytes that differ from the
// last ones are parsed afresh, so an edited file is never answered from an
// older one.
class TemplateCache {
public:
    // An episode's templates and the problems their checks found, in the
    // order the file gives them.
    struct Episode {
        TemplateMap templates;
        std::vector<std::string> problems;
    };

    // The file at `path` as it is now; null, with the reader's or the
    // parser's answer in `result`, when it cannot be read or parsed.
    // Any thread.
    static std::shared_ptr<TemplateCache> Load(const char* path, pugi::xml_parse_result& result);

    // The templates the episode takes from the file (shared, read-only
    // records). Any thread.
    std::shared_ptr<const Episode> ForEpisode(const std::string& episode);
    // The parsed file, for whoever reads the document itself.
    const std::shared_ptr<pugi::xml_document>& Document() const { return document; }

    // Adds a template section's records that the episode does not skip;
    // a name already added keeps its first record.
    static void ReadSection(const pugi::xml_node& section, const std::string& episode, Episode& into);
    // Every group of the file's root that applies to the episode.
    static Episode ReadEpisode(const pugi::xml_node& root, const std::string& episode);

private:
    std::vector<uint8_t> bytes;
    std::shared_ptr<pugi::xml_document> document;
    std::mutex episodesLock;
    std::map<std::string, std::shared_ptr<const Episode>> episodes;
};
