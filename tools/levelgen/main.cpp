// Makes each level's ground from its map "xml/levels/<level>.ground" under
// the content folder given (normally res/): the background picture
// "images/ground_<level>.png" at the board's size (with its water mask
// "images/ground_<level>_alpha.png" where it has water) and the passabilities
// block of "xml/levels/<level>.xml", rewritten in place. Where forest meets
// open ground, the crowns leaning over the edge, and over each bridge its
// front rail, go into the over-image "images/ground_<level>_over.png", and
// the level file's over-images get its entry (image id "IMG_BG_<LEVEL>_OVER").
// All come from the one map, so they cannot disagree; running it again gives
// the same bytes, and a mask or over-image the map no longer calls for is
// removed. Each level is a group of its own (--list, --only level07).

#include "tools/genargs/GeneratorArgs.h"
#include "tools/levelgen/LevelGroundWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The levels that have a map, in name order; empty when there are none.
std::vector<std::string> LevelNames(const std::filesystem::path& root)
{
    std::vector<std::string> names;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(root / "xml/levels", failure))
        if (entry.path().extension() == ".ground")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return failure ? std::vector<std::string>() : names;
}

} // namespace

int main(int argc, char** argv)
{
    GeneratorArgs args;
    if (!args.Parse(argc, argv, true))
        return 2;
    const std::filesystem::path root(args.folder);
    const std::vector<std::string> names = LevelNames(root);
    if (names.empty()) {
        std::fprintf(stderr, "k3_levelgen: no level maps under %s/xml/levels\n", args.folder.c_str());
        return 1;
    }
    if (const auto answered = args.ListOrRefuse(names))
        return *answered;
    const LevelGroundWriter writer(root);
    bool done = true;
    for (const std::string& name : names) {
        std::string problem;
        if (args.Wants(name) && !writer.Make(name, problem)) {
            std::fprintf(stderr, "k3_levelgen: %s: %s\n", name.c_str(), problem.c_str());
            done = false;
        }
    }
    return done ? 0 : 1;
}
