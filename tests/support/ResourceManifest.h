#pragma once

#include <string>
#include <vector>

namespace k3test {

// One resource of a test manifest, written <kind id="id" path="path" attributes/>.
// The attributes come after the path, as written: the image parser reads
// them in the order they stand.
struct ManifestEntry {
    std::string kind;
    std::string id;
    std::string path;
    std::string attributes = {};
};

// The text of a resource manifest whose one group holds the entries, in order.
inline std::string resourceManifest(const std::string& group, const std::vector<ManifestEntry>& entries)
{
    std::string text = "<ResourceManifest><Resources id=\"" + group + "\">";
    for (const ManifestEntry& entry : entries) {
        text += "<" + entry.kind + " id=\"" + entry.id + "\" path=\"" + entry.path + "\"";
        if (!entry.attributes.empty())
            text += " " + entry.attributes;
        text += "/>";
    }
    return text + "</Resources></ResourceManifest>";
}

} // namespace k3test
