#pragma once

#include <map>
#include <string>
#include <utility>

// A picture and a text per level number, from "res/xml/levels/load_level.xml".
class LevelListTable {
public:
    using Entry = std::pair<std::string, std::string>; // image, text
    static constexpr int kLevels = 44;
    static constexpr const char* kPath = "res/xml/levels/load_level.xml";

    // Reads the file through the content files. When it cannot be loaded or
    // parsed the table stays as it was and false is returned. Afterwards every
    // level 0 to 43 has an entry (empty when the file names none); a later
    // element for the same level replaces an earlier one; a level outside 0
    // to 43 is skipped, with a line in the log.
    bool Load(const char* path = kPath);
    const std::map<int, Entry>& Entries() const { return entries; }

private:
    std::map<int, Entry> entries;
};
