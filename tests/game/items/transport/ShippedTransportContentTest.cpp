/*
 * Loads the real resource files and checks that the transports' pictures, sounds, templates and
 * texts fit together. The fixture moves to the source root and loads the EP01 group; one test then
 * asks the resource manager for fixed ids, while the other walks the station templates and looks
 * up what they name. It needs the source tree at K3_SOURCE_ROOT.
 */
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceManager.h"
#include "tests/support/MediaRig.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace k3test {
namespace {

// The shipped pictures, sounds, templates and names of the transports, as
// the level screen loads them from the source tree.
class ShippedTransportContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource paths are relative, so the working directory is changed for the test. The
        // old one is saved before anything can fail, because TearDown restores it even when an
        // assertion here stops the set-up.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT);
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        ASSERT_TRUE(media.resources->LoadResources(L"EP01"));
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    std::set<std::string> StringKeys(const char* file)
    {
        pugi::xml_document document;
        // A file that can't be loaded is reported here and gives an empty set. ASSERT_TRUE can't
        // be used because it returns without a value.
        EXPECT_TRUE(document.load_file(file)) << file;
        std::set<std::string> keys;
        for (const pugi::xpath_node& found : document.select_nodes("//String"))
            keys.insert(found.node().attribute("id").value());
        return keys;
    }

    TestHost media;
    std::filesystem::path previous;
};

TEST_F(ShippedTransportContentTest, EveryPictureAndSoundLoadsWithTheCelsTheCodeUses)
{
    const struct {
        const wchar_t* id;
        int cols;
    } pictures[] = {{L"EP01_BALLOON_STATION", 4}, {L"EP01_BOAT_STATION", 3}, {L"EP01_UNDERWATER", 3},
                    {L"EP01_BOAT_ALONE", 1},       {L"EP01_SUBMARINE_DIVE", 8}, {L"EP01_SUBMARINE_IDLE", 4}};
    for (const auto& picture : pictures) {
        Vela::SharedItemRef<Vela::VelaImage> image = media.resources->GetImage(picture.id);
        // This must stop the test, since the next lines dereference the image.
        ASSERT_TRUE(image.Get() != nullptr);
        EXPECT_EQ(image->GetCols(), picture.cols);
        EXPECT_GT(image->GetCelHeight(), 0);
    }
    for (const wchar_t* sound : {L"SND_OUT_BALLOON", L"SND_OUT_BOAT", L"SND_SUBMARINE_DOWN", L"SND_SUBMARINE_UP"})
        EXPECT_GE(media.resources->GetSoundId(sound), 0);
}

TEST_F(ShippedTransportContentTest, TheStationTemplatesNamePicturesAndTextsThatExist)
{
    pugi::xml_document templates;
    ASSERT_TRUE(templates.load_file("res/xml/levels/templates.xml"));
    const std::set<std::string> english = StringKeys("res/xml/string_eng.xml");
    const std::set<std::string> russian = StringKeys("res/xml/string_rus.xml");
    int stations = 0;
    for (const pugi::xpath_node& found : templates.select_nodes("//template")) {
        const pugi::xml_node node = found.node();
        const std::string subtype = node.attribute("subtype").value();
        if (subtype != "balloonstation" && subtype != "boatstation" && subtype != "underwater")
            continue;
        stations++;
        const std::string image = node.attribute("image").value();
        // Widening character by character is enough for plain ASCII ids.
        EXPECT_TRUE(media.resources->GetImage(std::wstring(image.begin(), image.end())).Get() != nullptr) << image;
        // The text key must exist in both languages, or the station would lack its text in one of
        // them.
        EXPECT_TRUE(english.count(node.attribute("text").value()) && russian.count(node.attribute("text").value()))
            << node.attribute("name").value();
        EXPECT_FALSE(node.child("gamevalues").attribute("transport_cell").empty()) << node.attribute("name").value();
    }
    // Without this count the loop would pass even if it matched no template. It has to change when
    // a station template is added or removed.
    EXPECT_EQ(stations, 6);
    EXPECT_TRUE(templates.select_node("//template[@type='destpoint']"));
}

} // namespace
} // namespace k3test
