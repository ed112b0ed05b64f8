/*
 * Compares what a level ships with what its ground map would produce: passability rows,
 * background, water mask, canopy over-image and bridge items. Run loads the map, builds the
 * painters from it and passes them or the map to the helpers, which add their own faults. Pictures
 * are found through the resource manifest, decoded and compared pixel by pixel with the painter's
 * answer. Apart from a map that cannot be loaded, a fault in one part does not keep the other
 * parts from being checked.
 */
#include "tools/contentcheck/LevelGroundCheck.h"

#include "engine/image/KImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/levels/OverImageRecord.h"
#include "tools/levelgen/BridgeRails.h"
#include "tools/levelgen/CanopyPainter.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundOverPainter.h"
#include "tools/levelgen/GroundPainter.h"
#include "tools/levelgen/OverImageBlock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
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
    // Opened as binary because text mode may change bytes on some platforms. A file that cannot be
    // opened gives no bytes and so ends in the same "cannot be read" problem as one that does not
    // decode.
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || !image.decodeImage(getImageFormat(path.c_str()), bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        problem = "picture " + path + " cannot be read";
        return false;
    }
    return true;
}

// The first cell whose pixels differ from the painter's, as text; empty
// when the picture is the painted one. An opaque picture's alpha is not
// compared; an over-image's is.
template <typename Paint>
std::string FirstDifferentCell(const KImage& image, Paint paint, bool opaque = true)
{
    // The size must be settled before any pixel is read: the loop below indexes by the board's
    // width and height and would run past the end of a smaller picture.
    if (image.getWidth() != GroundPainter::kWidth || image.getHeight() != GroundPainter::kHeight)
        return "is " + std::to_string(image.getWidth()) + " x " + std::to_string(image.getHeight())
            + " pixels, not the board's " + std::to_string(GroundPainter::kWidth) + " x "
            + std::to_string(GroundPainter::kHeight);
    const uint32_t* pixels = image.getPixels();
    // Goes row by row and stops at the first differing pixel, whose cell comes from whole-number
    // division: were kCell 50, x = 120 would be column 2, counted from 0. For an opaque picture
    // the alpha byte is forced to FF on the picture's side alone, 0x00102030 becoming 0xFF102030,
    // so the painter has to return full alpha itself.
    for (int y = 0; y < GroundPainter::kHeight; y++)
        for (int x = 0; x < GroundPainter::kWidth; x++)
            if ((pixels[y * GroundPainter::kWidth + x] | (opaque ? 0xFF000000u : 0u)) != paint(x, y))
                return "differs from its ground map at column " + std::to_string(x / GroundPainter::kCell) + ", row "
                    + std::to_string(y / GroundPainter::kCell);
    return {};
}

// The pointer leads to a record the level holds, so it must not outlive the level. Null means
// there is no canopy, which is a fault only when the map calls for one.
const OverImageRecord* FindCanopy(const LevelDescription& level)
{
    for (const auto& image : level.overImages)
        if (image.IsValid() && image->tag == CanopyPainter::kTag)
            return &*image;
    return nullptr;
}

// The crowns over the forest's edge and the bridges' front rails: the level
// names the picture the map paints, where the generator puts it, over the
// items and never clicked.
void CheckOverImage(const ContentIndex& index, const GroundMap& map, const LevelDescription& level,
                    const std::string& where, FaultList& faults)
{
    const GroundOverPainter over(map);
    const OverImageRecord* record = FindCanopy(level);
    // The id is derived from the background's: "IMG_BG" would give "IMG_BG_OVER". The generator
    // and the manifest have to keep to the same suffix.
    const std::string id = level.bgImageId + "_OVER";
    // A map with nothing to paint over the items must have no such record, so a leftover one is
    // reported, and there is no picture to compare.
    if (!over.Any()) {
        if (record)
            faults.Add(where, "canopy over-image on a map with no forest edge or bridge (run k3_levelgen)");
        return;
    }
    if (!record) {
        faults.Add(where, "no canopy over-image '" + id + "' over the forest's edge or the bridges (run k3_levelgen)");
        return;
    }
    // Id, place and flags must all match before the picture is decoded; otherwise the comparison
    // might be made for a picture the level does not show.
    if (record->imageId != id || record->x != CanopyPainter::CentreX() || record->y != CanopyPainter::CentreY()
        || record->overRoad || record->selectable) {
        faults.Add(where, "canopy over-image is not " + OverImageBlock::Entry(id) + " (run k3_levelgen)");
        return;
    }
    // Compared with its alpha (opaque is false), because the see-through parts belong to what the
    // painter produces.
    KImage picture;
    std::string problem;
    if (!DecodeGroundPicture(index, id, picture, problem))
        faults.Add(where, problem);
    else if (std::string differs = FirstDifferentCell(picture, [&](int x, int y) { return over.Pixel(x, y); }, false);
             !differs.empty())
        faults.Add(where, "canopy over-image '" + id + "' " + differs + " (run k3_levelgen)");
}

// The water mask the scene ripples the water through: named exactly when
// the map has water (or lava), and painted from it; a mask left from water
// the map no longer has would make the ground ripple where none is.
void CheckWaterMask(const ContentIndex& index, const GroundPainter& painter, const LevelDescription& level,
                    const std::string& where, FaultList& faults)
{
    const std::string maskId = level.bgImageId + "_ALPHA";
    // The pointer becomes a bool: what counts here is whether the manifest has the id, not whether
    // the picture can be read.
    const bool named = index.Manifest().FindResource(Vela::ResourceManager::kImage, Vela::ConvertToWString(maskId));
    if (!painter.HasWater()) {
        if (named)
            faults.Add(where, "water mask '" + maskId + "' on a map with no water (run k3_levelgen, drop its entry)");
        return;
    }
    // Tested before decoding so that the fault speaks of the map's water and not merely of an
    // unknown image id.
    if (!named) {
        faults.Add(where, "no water mask '" + maskId + "' in the resource manifest for its ground map's water");
        return;
    }
    KImage mask;
    std::string problem;
    // The mask is compared as an opaque picture, so a difference in its alpha alone is no fault.
    if (!DecodeGroundPicture(index, maskId, mask, problem))
        faults.Add(where, problem);
    else if (std::string differs = FirstDifferentCell(mask, [&](int x, int y) { return painter.MaskPixel(x, y); });
             !differs.empty())
        faults.Add(where, "water mask '" + maskId + "' " + differs + " (run k3_levelgen)");
}

std::string CellText(std::pair<int, int> cell)
{
    return "column " + std::to_string(cell.first) + ", row " + std::to_string(cell.second);
}

// The map's bridges are where the level's bridge items are, cell for cell:
// the rails stand over the deck the item draws, and an item off the map's
// bridges would have rails nowhere (or rails over open water).
void CheckBridges(const GroundMap& map, const LevelDescription& level, const std::string& where, FaultList& faults)
{
    // Filled from the items in the first loop and used by the second, which looks the other way:
    // first each item cell must be a bridge on the map, then each bridge cell of the map must have
    // an item. Cells covered twice count once.
    std::set<std::pair<int, int>> decks; // column, row
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        const counted::ptr<ItemTemplate> kind = level.GetTemplate(item->name);
        if (!kind.IsValid() || kind->GetType() != "bridge")
            continue;
        // atoi reads an empty attribute as 0, so an item without a position is taken to stand at
        // column 0 or row 0.
        const int column = std::atoi(item->GetAttribute("x").c_str()), row = std::atoi(item->GetAttribute("y").c_str());
        for (const TileOffset& tile : kind->tiles) {
            // The template's tiles are offsets from the item's place: an item at column 5, row 3
            // with a tile of column 1, row 0 covers column 6, row 3.
            const std::pair<int, int> cell { column + tile.column, row + tile.row };
            decks.insert(cell);
            // Mind the order: the pair holds column then row, while At takes the row first.
            if (map.At(cell.second, cell.first) != 'H')
                faults.Add(where, "bridge '" + item->name + "' at " + CellText({ column, row }) + " covers "
                                      + CellText(cell) + ", which its ground map does not draw as a bridge ('H')");
        }
    }
    const BridgeRails rails(map);
    // Both ends belong to the bridge, so one from column 4 to column 6 needs items over 4, 5 and
    // 6.
    for (const BridgeRails::Bridge& bridge : rails.Bridges())
        for (int column = bridge.firstColumn; column <= bridge.lastColumn; column++)
            if (!decks.count({ column, bridge.row }))
                faults.Add(where, "the ground map's bridge at " + CellText({ column, bridge.row })
                                      + " has no bridge item over it");
}

} // namespace

// Returns whether the level has a ground map at all, not whether it passed: false means no map
// file and nothing checked, true may come with any number of faults.
bool LevelGroundCheck::Run(const ContentIndex& index, const std::string& name, const LevelDescription& level,
                           FaultList& faults)
{
    const std::string mapPath = MapPath(name);
    if (!std::filesystem::is_regular_file(mapPath))
        return false;
    GroundMap map;
    std::string problem;
    // A map that exists but does not load ends the check, since everything below is derived from
    // it. The fault is placed on the map file, while the later ones name the level file.
    if (!map.Load(mapPath, problem)) {
        faults.Add(mapPath, problem);
        return true;
    }
    const std::string where = "res/xml/levels/" + name + ".xml";
    // A look that cannot be read is reported, and the checks still go on with the map.
    if (!map.ReadLook(where, problem))
        faults.Add(where, problem);
    // The size test comes first so that a level with too few rows is never indexed past its end;
    // the absent row counts as different. Only the first differing row is reported, because
    // running the generator replaces them together.
    for (int row = 0; row < GroundMap::kRows; row++)
        if (static_cast<size_t>(row) >= level.passabilityRows.size()
            || level.passabilityRows[static_cast<size_t>(row)] != map.PassabilityRow(row)) {
            faults.Add(where, "passabilities differ from " + mapPath + " in row " + std::to_string(row)
                                  + " (run k3_levelgen)");
            break;
        }
    // One painter serves both the background and the water mask, so the two are judged against the
    // same map and look. It is built after ReadLook has been called on the map.
    const GroundPainter painter(map);
    KImage picture;
    if (!DecodeGroundPicture(index, level.bgImageId, picture, problem))
        faults.Add(where, problem);
    else if (std::string differs = FirstDifferentCell(picture, [&](int x, int y) { return painter.Pixel(x, y); });
             !differs.empty())
        faults.Add(where, "background '" + level.bgImageId + "' " + differs + " (run k3_levelgen)");
    CheckWaterMask(index, painter, level, where, faults);
    CheckOverImage(index, map, level, where, faults);
    CheckBridges(map, level, where, faults);
    return true;
}
