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
// removed.

#include "tools/levelgen/LevelGroundWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: k3_levelgen <content folder>\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::vector<std::string> names;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(root / "xml/levels", failure))
        if (entry.path().extension() == ".ground")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    if (failure || names.empty()) {
        std::fprintf(stderr, "k3_levelgen: no level maps under %s/xml/levels\n", argv[1]);
        return 1;
    }
    const LevelGroundWriter writer(root);
    bool done = true;
    for (const std::string& name : names) {
        std::string problem;
        if (!writer.Make(name, problem)) {
            std::fprintf(stderr, "k3_levelgen: %s: %s\n", name.c_str(), problem.c_str());
            done = false;
        }
    }
    return done ? 0 : 1;
}
