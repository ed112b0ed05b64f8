#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Writes one level's ground from its map "xml/levels/<level>.ground" under a
// content folder: the background picture, the water mask and the
// over-image under "images/", and the level file's passabilities and
// over-image entry, rewritten in place. A picture the map no longer calls
// for (a mask once the water is gone, an over-image once no forest edge or
// bridge is left) is deleted, so what ships never outlives its map.
class LevelGroundWriter {
public:
    explicit LevelGroundWriter(std::filesystem::path contentRoot);

    // False with the reason when the map or level file cannot be read or a
    // picture cannot be written or removed.
    bool Make(const std::string& name, std::string& problem) const;

    std::filesystem::path PicturePath(const std::string& name, const std::string& suffix = "") const;

private:
    using Painting = std::function<std::vector<uint32_t>()>;
    // Paints and writes the picture when it is wanted, else removes any
    // left from an earlier map; `what` names it in the problem.
    static bool WriteOrRemove(const std::filesystem::path& path, bool wanted, const Painting& paint,
                              const std::string& what, std::string& problem);

    std::filesystem::path root;
};
