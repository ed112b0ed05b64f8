#include "tools/contentcheck/LevelGroundCheck.h"

#include "engine/image/KImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The picture behind a manifest id, decoded; empty with the reason when it
// cannot be had.
bool DecodeGroundPicture(const ContentIndex& index, const std::string& id, KImage& image, std::string& problem)
{
    const auto* record = index.Manifest().FindResource(Vela::ResourceManager::kImage, Vela::ConvertToWString(id));
    if (!record) {
        problem = "image id '" + id + "' is not in the resource manifest";
        return false;
    }
    const std::string path = Vela::ConvertToString(record->path);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || !image.decodeImage(getImageFormat(path.c_str()), bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        problem = "picture " + path + " cannot be read";
        return false;
    }
    return true;
}

// The first cell whose pixels differ from the painter's, as text; empty
// when the picture is the painted one.
template <typename Paint>
std::string FirstDifferentCell(const KImage& image, Paint paint)
{
    if (image.getWidth() != GroundPainter::kWidth || image.getHeight() != GroundPainter::kHeight)
        return "is " + std::to_string(image.getWidth()) + " x " + std::to_string(image.getHeight())
            + " pixels, not the board's " + std::to_string(GroundPainter::kWidth) + " x "
            + std::to_string(GroundPainter::kHeight);
    const uint32_t* pixels = image.getPixels();
    for (int y = 0; y < GroundPainter::kHeight; y++)
        for (int x = 0; x < GroundPainter::kWidth; x++)
            if ((pixels[y * GroundPainter::kWidth + x] | 0xFF000000u) != paint(x, y))
                return "differs from its ground map at column " + std::to_string(x / GroundPainter::kCell) + ", row "
                    + std::to_string(y / GroundPainter::kCell);
    return {};
}

} // namespace

bool LevelGroundCheck::Run(const ContentIndex& index, const std::string& name, const LevelDescription& level,
                           FaultList& faults)
{
    const std::string mapPath = MapPath(name);
    if (!std::filesystem::is_regular_file(mapPath))
        return false;
    GroundMap map;
    std::string problem;
    if (!map.Load(mapPath, problem)) {
        faults.Add(mapPath, problem);
        return true;
    }
    const std::string where = "res/xml/levels/" + name + ".xml";
    for (int row = 0; row < GroundMap::kRows; row++)
        if (static_cast<size_t>(row) >= level.passabilityRows.size()
            || level.passabilityRows[static_cast<size_t>(row)] != map.PassabilityRow(row)) {
            faults.Add(where, "passabilities differ from " + mapPath + " in row " + std::to_string(row)
                                  + " (run k3_levelgen)");
            break;
        }
    const GroundPainter painter(map);
    KImage picture;
    if (!DecodeGroundPicture(index, level.bgImageId, picture, problem))
        faults.Add(where, problem);
    else if (std::string differs = FirstDifferentCell(picture, [&](int x, int y) { return painter.Pixel(x, y); });
             !differs.empty())
        faults.Add(where, "background '" + level.bgImageId + "' " + differs + " (run k3_levelgen)");
    const std::string maskId = level.bgImageId + "_ALPHA";
    KImage mask;
    if (index.Manifest().FindResource(Vela::ResourceManager::kImage, Vela::ConvertToWString(maskId))
        && DecodeGroundPicture(index, maskId, mask, problem))
        if (std::string differs = FirstDifferentCell(mask, [&](int x, int y) { return painter.MaskPixel(x, y); });
            !differs.empty())
            faults.Add(where, "water mask '" + maskId + "' " + differs + " (run k3_levelgen)");
    return true;
}
