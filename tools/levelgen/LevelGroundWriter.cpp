/*
 * Turns one ground map into a level's pictures and level-file entries. Make loads the map,
 * rewrites the level file, then passes each picture to WriteOrRemove, which calls its painting
 * callback only when the picture is wanted. The first step to fail ends the run, and what earlier
 * steps wrote stays. GroundPainter keeps a reference to the map, so the map must outlive it.
 */
#include "tools/levelgen/LevelGroundWriter.h"

#include "engine/image/KImage.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundOverPainter.h"
#include "tools/levelgen/GroundPainter.h"
#include "tools/levelgen/OverImageBlock.h"
#include "tools/levelgen/PassabilityBlock.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <utility>

namespace {

bool WritePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels)
{
    auto* copy = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), copy);
    KImage image;
    image.setImage(GroundPainter::kWidth, GroundPainter::kHeight, true, copy);
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    bool done = image.encodeImage(K_IMAGE_PNG, bytes, count, 100);
    if (done) {
        // A fresh content folder (a check's temporary one) has no images/ yet.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes), count);
        done = static_cast<bool>(out);
    }
    // Reached on failure too; deleting a null pointer does nothing.
    delete[] bytes;
    return done;
}

// canopyId: the over-image's id, empty when the level has none.
bool RewriteLevel(const std::filesystem::path& path, const GroundMap& map, const std::string& canopyId,
                  std::string& problem)
{
    std::string level;
    if (!GroundMap::ReadText(path.string(), level, problem))
        return false;
    // Both blocks are edited in memory before the file is opened for writing, which empties it, so
    // a failed edit leaves the level file untouched.
    if (!PassabilityBlock::Replace(level, map, problem) || !OverImageBlock::Replace(level, canopyId, problem))
        return false;
    std::ofstream out(path, std::ios::binary);
    out << level;
    return static_cast<bool>(out);
}

std::string CanopyId(const std::string& name)
{
    std::string id = "IMG_BG_" + name + "_OVER";
    // The unsigned char parameter keeps toupper off negative values, which it does not accept. A
    // level "lake_2" gives "IMG_BG_LAKE_2_OVER".
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return id;
}

} // namespace

LevelGroundWriter::LevelGroundWriter(std::filesystem::path contentRoot)
    : root(std::move(contentRoot))
{
}

std::filesystem::path LevelGroundWriter::PicturePath(const std::string& name, const std::string& suffix) const
{
    return root / "images" / ("ground_" + name + suffix + ".png");
}

bool LevelGroundWriter::Make(const std::string& name, std::string& problem) const
{
    const std::filesystem::path levels = root / "xml/levels";
    GroundMap map;
    if (!map.Load((levels / (name + ".ground")).string(), problem))
        return false;
    const GroundOverPainter over(map);
    // The same over.Any() decides the level's entry here and the picture below, so the two agree.
    if (!RewriteLevel(levels / (name + ".xml"), map, over.Any() ? CanopyId(name) : "", problem))
        return false;
    const GroundPainter painter(map);
    return WriteOrRemove(PicturePath(name, "_over"), over.Any(), [&] { return over.Paint(); }, "the over-image", problem)
        && WriteOrRemove(PicturePath(name), true, [&] { return painter.Paint(); }, "the picture", problem)
        && WriteOrRemove(PicturePath(name, "_alpha"), painter.HasWater(), [&] { return painter.PaintWaterMask(); },
                         "the water mask", problem);
}

bool LevelGroundWriter::WriteOrRemove(const std::filesystem::path& path, bool wanted, const Painting& paint,
                                      const std::string& what, std::string& problem)
{
    if (wanted) {
        if (WritePng(path, paint()))
            return true;
        problem = what + " cannot be written to " + path.string();
        return false;
    }
    std::error_code failure;
    // Removing a file that is not there sets no error, so the error code is tested, not the
    // returned bool.
    std::filesystem::remove(path, failure);
    if (failure)
        problem = what + " left from an earlier map cannot be removed";
    return !failure;
}
