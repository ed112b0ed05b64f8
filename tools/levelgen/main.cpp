// Makes each level's ground from its map "xml/levels/<level>.ground" under
// the content folder given (normally res/): the background picture
// "images/ground_<level>.png" at the board's size (with its water mask
// "images/ground_<level>_alpha.png" where it has water) and the passabilities
// block of "xml/levels/<level>.xml", rewritten in place. Where forest meets
// open ground, the crowns leaning over the edge go into the over-image
// "images/ground_<level>_over.png", and the level file's over-images get its
// entry (image id "IMG_BG_<LEVEL>_OVER"). All come from the one map, so they
// cannot disagree; running it again gives the same bytes.

#include "engine/image/KImage.h"
#include "tools/levelgen/CanopyPainter.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"
#include "tools/levelgen/OverImageBlock.h"
#include "tools/levelgen/PassabilityBlock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels)
{
    auto* copy = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), copy);
    KImage image;
    image.setImage(GroundPainter::kWidth, GroundPainter::kHeight, true, copy);
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    bool done = image.encodeImage(K_IMAGE_PNG, bytes, count, 100);
    if (done) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes), count);
        done = static_cast<bool>(out);
    }
    delete[] bytes;
    return done;
}

// canopyId: the canopy over-image's id, empty when the level has none.
bool RewriteLevel(const std::string& path, const GroundMap& map, const std::string& canopyId, std::string& problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string level = text.str();
    if (!PassabilityBlock::Replace(level, map, problem) || !OverImageBlock::Replace(level, canopyId, problem))
        return false;
    std::ofstream out(path, std::ios::binary);
    out << level;
    return static_cast<bool>(out);
}

std::string CanopyId(const std::string& name)
{
    std::string id = "IMG_BG_" + name + "_OVER";
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return id;
}

bool MakeLevel(const std::filesystem::path& root, const std::string& name)
{
    const std::filesystem::path levels = root / "xml/levels";
    GroundMap map;
    std::string problem;
    bool done = map.Load((levels / (name + ".ground")).string(), problem)
        && map.ReadLook((levels / (name + ".xml")).string(), problem);
    const CanopyPainter canopy(map);
    done = done
        && RewriteLevel((levels / (name + ".xml")).string(), map, canopy.HasEdge() ? CanopyId(name) : "", problem);
    const GroundPainter painter(map);
    const std::filesystem::path images = root / "images";
    if (done && canopy.HasEdge() && !WritePng((images / ("ground_" + name + "_over.png")).string(), canopy.Paint()))
        problem = "the canopy over-image cannot be written";
    if (done && !WritePng((images / ("ground_" + name + ".png")).string(), painter.Paint()))
        problem = "the picture cannot be written";
    if (done && painter.HasWater()
        && !WritePng((images / ("ground_" + name + "_alpha.png")).string(), painter.PaintWaterMask()))
        problem = "the water mask cannot be written";
    if (!problem.empty())
        std::fprintf(stderr, "k3_levelgen: %s: %s\n", name.c_str(), problem.c_str());
    return problem.empty();
}

} // namespace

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
    bool done = true;
    for (const std::string& name : names)
        done &= MakeLevel(root, name);
    return done ? 0 : 1;
}
