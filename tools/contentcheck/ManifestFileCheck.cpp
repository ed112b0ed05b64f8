/*
 * Goes through the manifest's resources type by type and reports each path that does not lead to a
 * regular file.
 */
#include "tools/contentcheck/ManifestFileCheck.h"

#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"

#include <filesystem>

void ManifestFileCheck::Run(const ContentIndex& index, FaultList& faults)
{
    // Indexed by the ResType value, so the order must follow that enum.
    static const char* const kinds[] = { "image", "sound", "music", "font", "movie" };
    using RM = Vela::ResourceManager;
    for (int type = RM::kImage; type <= RM::kMovie; type++) {
        for (const auto& [id, record] : index.Manifest().GetMap(static_cast<RM::ResType>(type))) {
            if (record->fromProgram)
                continue;
            std::string path = Vela::ConvertToString(record->path);
            std::error_code failure;
            // The error code overload returns false instead of throwing; a directory fails the
            // test too.
            if (!std::filesystem::is_regular_file(path, failure))
                faults.Add(ContentIndex::kManifestPath, std::string(kinds[type]) + " '" + Vela::ConvertToString(id)
                                                            + "' names a file that is not there: " + path);
        }
    }
}
