#pragma once

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace k3test {

// The levels the game ships, in number order, by their file names without
// the extension ("level01"): every "levelNN.xml" in the levels folder, so a
// level added to the content is played and checked without a test naming it.
inline std::vector<std::string> ShippedLevelFiles(const std::filesystem::path& levelsFolder)
{
    static const std::regex kLevelFile("level([0-9]{2})\\.xml");
    std::vector<std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(levelsFolder)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, kLevelFile))
            files.push_back(entry.path().stem().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A level's number from its file name ("level07" is 7).
inline int ShippedLevelNumber(const std::string& file)
{
    return std::stoi(file.substr(file.size() - 2));
}

} // namespace k3test
