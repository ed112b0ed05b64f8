#include "tests/support/ShippedLevelFiles.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace k3test {
namespace {

const std::filesystem::path kRes = std::filesystem::path(K3_SOURCE_ROOT) / "res";

// Cels per picture id, as resources.xml declares them (cols x rows, one
// when not given).
std::map<std::string, int> CelsById()
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file((kRes / "xml/resources.xml").c_str()));
    std::map<std::string, int> cels;
    for (const pugi::xml_node group : document.child("ResourceManifest").children("Resources")) {
        std::string prefix;
        for (const pugi::xml_node element : group.children()) {
            if (std::string(element.name()) == "SetDefaults")
                prefix = element.attribute("idprefix").value();
            else if (std::string(element.name()) == "Image")
                cels[prefix + element.attribute("id").value()]
                    = element.attribute("cols").as_int(1) * element.attribute("rows").as_int(1);
        }
    }
    return cels;
}

struct Template {
    pugi::xml_node node;
    std::string name() const { return node.attribute("name").value(); }
    std::string attr(const char* key) const { return node.attribute(key).value(); }
    int number(const char* key) const { return node.attribute(key).as_int(0); }
};

std::vector<Template> Templates(pugi::xml_document& document)
{
    EXPECT_TRUE(document.load_file((kRes / "xml/levels/templates.xml").c_str()));
    std::vector<Template> all;
    for (const pugi::xpath_node found : document.select_nodes("//template"))
        all.push_back({ found.node() });
    return all;
}

// The template names the shipped levels place.
std::set<std::string> PlacedNames()
{
    std::set<std::string> names;
    for (const std::string& level : ShippedLevelFiles(kRes / "xml/levels")) {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file((kRes / "xml/levels" / (level + ".xml")).c_str())) << level;
        for (const pugi::xml_node item : document.child("root").child("items").children("item"))
            names.insert(item.attribute("name").value());
    }
    return names;
}

// The cels a template's item shows in the states the game gives it: a
// place shows its scaffolding one cel on, a fence its burnt section and a
// bridge its broken deck two on. A picture of one cel stands for every
// state of its item.
std::vector<int> CelsShown(const Template& t, int cels)
{
    const int frame = t.number("frame");
    std::vector<int> shown { frame };
    if (cels == 1)
        return shown;
    const std::string subtype = t.attr("subtype");
    const std::string status = t.node.child("gamevalues").attribute("status").value();
    if (status == "place")
        shown.push_back(frame + 1);
    // A whole fence broken at the start shows its broken cels two on; a
    // broken fence's own template names those cels already.
    if (((subtype == "fence_l" || subtype == "fence_r") && status != "broken") || t.attr("type") == "bridge")
        shown.push_back(frame + 2);
    if (t.attr("type") == "bridge")
        shown.push_back(frame + 1);
    return shown;
}

// A cel past a sheet's end wraps round to another picture of it, so the
// item shows a state it is not in.
TEST(TemplatePicturesTest, EveryCelATemplateShowsLiesWithinItsPicture)
{
    const std::map<std::string, int> cels = CelsById();
    pugi::xml_document document;
    for (const Template& t : Templates(document)) {
        const std::string image = t.attr("image");
        const std::string image2 = t.attr("image2");
        for (const std::string& id : { image, image2 })
            ASSERT_TRUE(id.empty() || cels.count(id)) << t.name() << " names no picture " << id;
        if (!image.empty()) {
            for (int cel : CelsShown(t, cels.at(image)))
                EXPECT_LT(cel, cels.at(image)) << t.name() << " shows cel " << cel << " of " << image;
        }
        if (!image2.empty()) {
            EXPECT_LT(t.number("frame2"), cels.at(image2))
                << t.name() << " leaves cel " << t.number("frame2") << " of " << image2;
        }
    }
}

// The kind a template belongs to: its type and subtype, the left and right
// hands of one kind counted as one.
std::string KindOf(const Template& t)
{
    std::string subtype = t.attr("subtype");
    for (const std::string_view hand : { "_left", "_right", "_l", "_r", "left", "right" })
        if (subtype.ends_with(hand)) {
            subtype.erase(subtype.size() - hand.size());
            break;
        }
    return t.attr("type") + ":" + subtype;
}

// A player tells the kinds on a board apart by their pictures: no cel the
// levels show for an item stands for two kinds (what items leave behind,
// trodden earth or a stump, may be alike).
TEST(TemplatePicturesTest, NoPlacedKindWearsAnotherKindsPicture)
{
    const std::map<std::string, int> cels = CelsById();
    const std::set<std::string> placed = PlacedNames();
    std::map<std::string, std::pair<std::string, std::string>> wearer;
    pugi::xml_document document;
    for (const Template& t : Templates(document)) {
        const std::string image = t.attr("image");
        if (!placed.count(t.name()) || !cels.count(image))
            continue;
        const std::string cel = image + " cel " + std::to_string(t.number("frame") % cels.at(image));
        const auto [at, fresh] = wearer.emplace(cel, std::pair { KindOf(t), t.name() });
        EXPECT_TRUE(fresh || at->second.first == KindOf(t)) << t.name() << " and " << at->second.second << " both show " << cel;
    }
}

// The file behind each picture id, as resources.xml names it.
std::map<std::string, std::filesystem::path> FilesById()
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file((kRes / "xml/resources.xml").c_str()));
    std::map<std::string, std::filesystem::path> files;
    for (const pugi::xml_node group : document.child("ResourceManifest").children("Resources")) {
        std::string prefix, folder;
        for (const pugi::xml_node element : group.children()) {
            if (std::string(element.name()) == "SetDefaults") {
                prefix = element.attribute("idprefix").value();
                folder = element.attribute("path").value();
            } else if (std::string(element.name()) == "Image") {
                files[prefix + element.attribute("id").value()]
                    = kRes.parent_path() / folder / element.attribute("path").value();
            }
        }
    }
    return files;
}

// A PNG's width and height from its header.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&header](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    EXPECT_TRUE(in) << file;
    return { word(16), word(20) };
}

// A template as text without its picture, so two that differ only there
// read alike.
std::string WithoutPicture(const pugi::xml_node& node)
{
    pugi::xml_document copy;
    pugi::xml_node element = copy.append_copy(node);
    element.remove_attribute("image");
    std::ostringstream text;
    element.print(text, "", pugi::format_raw);
    return text.str();
}

// An episode's groups stand first and take the common items' places on its
// levels with their own pictures: everything else (tiles, game values,
// points, the next level) must stay the common template's, and the picture
// its size, or the episode would play or lie otherwise than the others.
TEST(TemplatePicturesTest, AnEpisodesTemplateDiffersFromTheCommonOneOnlyInItsPictureOfTheSameSize)
{
    const std::map<std::string, std::filesystem::path> files = FilesById();
    pugi::xml_document document;
    std::map<std::string, pugi::xml_node> common;
    std::vector<std::pair<std::string, pugi::xml_node>> dressed;
    for (const Template& t : Templates(document)) {
        const std::string episode = t.node.parent().parent().attribute("episode").value();
        if (episode.empty())
            common.emplace(t.name(), t.node);
        else if (episode != "EPV")
            dressed.push_back({ episode, t.node });
    }
    ASSERT_FALSE(dressed.empty());
    for (const auto& [episode, node] : dressed) {
        const Template t { node };
        SCOPED_TRACE(episode + " " + t.name());
        const auto base = common.find(t.name());
        if (base == common.end())
            continue;
        EXPECT_EQ(WithoutPicture(node), WithoutPicture(base->second));
        const Template meadow { base->second };
        EXPECT_NE(t.attr("image"), meadow.attr("image")) << "a dress of its own";
        ASSERT_TRUE(files.count(t.attr("image")) && files.count(meadow.attr("image")));
        EXPECT_EQ(PngSize(files.at(t.attr("image"))), PngSize(files.at(meadow.attr("image"))));
    }
}

} // namespace
} // namespace k3test
