/*
 * Reads the whole level file and cuts out the text between the quotes of the first episode_section
 * attribute, by plain text search: no XML is parsed, and a value with no closing quote counts as
 * empty.
 */
#include "tools/levelgen/LevelEpisode.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string LevelEpisode::OfGroundMap(const std::string& groundPath)
{
    std::filesystem::path level(groundPath);
    level.replace_extension(".xml");
    std::ifstream in(level, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    const std::string key = "episode_section=\"";
    const size_t start = content.find(key);
    if (start == std::string::npos)
        return {};
    const size_t from = start + key.size();
    const size_t end = content.find('"', from);
    return end == std::string::npos ? std::string() : content.substr(from, end - from);
}
