#include "framework/media/NPlayer.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "tests/support/MediaRig.h"
#include "tests/support/MixerHostTest.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace k3test {
namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Every manifest id by kind ("Image", "Sound", "Font") and the file it
// names, as resources.xml spells them: a SetDefaults gives the prefix and
// folder of the entries after it in its group.
struct ManifestEntry {
    std::string kind;
    std::string path;
};

std::map<std::string, ManifestEntry> ReadManifest(const std::filesystem::path& file, std::vector<std::string>& groups)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str())) << file;
    std::map<std::string, ManifestEntry> entries;
    for (const pugi::xml_node group : document.child("ResourceManifest").children("Resources")) {
        groups.push_back(group.attribute("id").value());
        std::string prefix;
        std::string folder;
        for (const pugi::xml_node element : group.children()) {
            const std::string kind = element.name();
            if (kind == "SetDefaults") {
                prefix = element.attribute("idprefix").value();
                folder = element.attribute("path").value();
            } else if (element.attribute("id")) {
                entries[prefix + element.attribute("id").value()]
                    = { kind, folder + "/" + element.attribute("path").value() };
            }
        }
    }
    return entries;
}

// The content ids the game's sources spell out as literals: pictures,
// sounds, fonts and animations by their prefixes.
std::set<std::string> IdsTheCodeNames(const std::filesystem::path& root)
{
    const std::regex literal("\"((SND|SOUND|IMG|IMAGE|FONT|LFONT|ANIM|MUSIC)_[A-Z0-9_]*[A-Z0-9])\"");
    std::set<std::string> ids;
    for (const char* folder : { "ui", "toolkit", "game" })
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it)
                ids.insert((*it)[1].str());
        }
    return ids;
}

// The shipped manifest over the source tree's res/, every group loaded.
class ShippedContentIdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_ROOT);
        entries = ReadManifest("res/xml/resources.xml", groups);
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    TestHost media;
    std::filesystem::path previous;
    std::vector<std::string> groups;
    std::map<std::string, ManifestEntry> entries;
};

TEST_F(ShippedContentIdsTest, EveryIdTheCodeNamesIsInTheManifestAndItsFileLoads)
{
    for (const std::string& group : std::set<std::string>(groups.begin(), groups.end()))
        EXPECT_TRUE(media.resources->LoadResources(Vela::ConvertToWString(group))) << group;
    const std::set<std::string> ids = IdsTheCodeNames(K3_SOURCE_ROOT);
    ASSERT_GT(ids.size(), 100u) << "the scan found the sources";
    for (const std::string& id : ids) {
        const auto found = entries.find(id);
        if (found == entries.end()) {
            ADD_FAILURE() << id << " is named by the code but not in res/xml/resources.xml";
            continue;
        }
        const ManifestEntry& entry = found->second;
        if (entry.kind == "Image") {
            EXPECT_TRUE(media.resources->GetImage(Vela::ConvertToWString(id)).Get() != nullptr)
                << id << " " << entry.path;
        } else if (entry.kind == "Sound") {
            EXPECT_GE(media.resources->GetSoundId(Vela::ConvertToWString(id)), 0) << id << " " << entry.path;
        } else if (entry.kind == "Font") {
            EXPECT_NO_THROW(media.resources->GetFontThrow(Vela::ConvertToWString(id))) << id << " " << entry.path;
        }
    }
}

// A picture made for one place and shown in another reads wrong in one of
// them: every picture id has a file of its own.
TEST_F(ShippedContentIdsTest, NoTwoPictureIdsShareAFile)
{
    std::map<std::string, std::string> owner;
    for (const auto& [id, entry] : entries) {
        if (entry.kind != "Image")
            continue;
        const auto [at, fresh] = owner.emplace(entry.path, id);
        EXPECT_TRUE(fresh) << id << " and " << at->second << " both show " << entry.path;
    }
}

// The ambient and cycled loops repeat without a click: where the end runs
// on into the start, the step is no bigger than the loop's own steps.
TEST_F(ShippedContentIdsTest, LoopsJoinTheirEndToTheirStartWithoutAJump)
{
    for (const char* id : { "SND_FON_DESERT", "SND_FON_MOUNTAINS", "SND_FON_SNOW", "SND_ROCKET", "SND_VIKING_ATTACK" }) {
        const std::vector<int16_t> pcm = decodeVorbis(ReadBytes(entries.at(id).path));
        ASSERT_GT(pcm.size(), 22050u / 2) << id;
        int largest = 0;
        double total = 0;
        for (size_t i = 1; i < pcm.size(); i++) {
            const int step = std::abs(pcm[i] - pcm[i - 1]);
            largest = std::max(largest, step);
            total += step;
        }
        const int seam = std::abs(pcm.front() - pcm.back());
        EXPECT_LE(seam, largest) << id;
        EXPECT_LE(seam, 6 * total / static_cast<double>(pcm.size() - 1) + 64) << id << " jumps at the seam";
    }
}

// The game's player plays the shipped sounds from the manifest: read back
// from the mixer, a loop keeps sounding past its length and an event sound
// is heard once.
class ShippedSoundsMixTest : public MixerHostTest {
protected:
    void SetUp() override
    {
        MixerHostTest::SetUp();
        std::filesystem::current_path(K3_SOURCE_ROOT);
        ASSERT_TRUE(host->resources->ParseResourcesFile(L"res/xml/resources.xml"));
        ASSERT_TRUE(host->resources->LoadResources(L"SOUNDS"));
    }
    void TearDown() override
    {
        Vela::NPlayer::ReleaseInstance();
        MixerHostTest::TearDown();
    }

    // The loudest output sample of the next `seconds`, left channel, the
    // sound manager updated every 10 ms as the game's frames update it.
    int Loudest(double seconds)
    {
        int loudest = 0;
        for (int tick = 0; tick < static_cast<int>(seconds * 100); tick++) {
            host->sounds->Update();
            const std::vector<int16_t> mixed = pull(441);
            for (size_t i = 0; i < mixed.size(); i += 2)
                loudest = std::max(loudest, std::abs(static_cast<int>(mixed[i])));
        }
        return loudest;
    }
};

TEST_F(ShippedSoundsMixTest, TheWinFanfareIsHeardAndEndsAndTheSnowLoopSoundsOnPastItsLength)
{
    EXPECT_EQ(Loudest(0.1), 0);
    Vela::NPlayer::Instance()->PlaySound("SND_GAME_WIN", false, 0);
    EXPECT_GT(Loudest(1.0), 8000) << "the fanfare is loud";
    Loudest(1.5);
    EXPECT_EQ(Loudest(0.5), 0) << "and it ends";

    Vela::NPlayer::Instance()->PlayLoopSound("SND_FON_SNOW");
    EXPECT_GT(Loudest(3.9), 1500) << "the loop fades in";
    EXPECT_GT(Loudest(1.0), 1500) << "and starts over at its end";
    EXPECT_GT(Loudest(4.0), 1500) << "again and again";
}

} // namespace
} // namespace k3test
