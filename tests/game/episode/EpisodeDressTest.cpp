// Each episode's levels dress the common items for their ground: a shipped
// level's trees and castle, drawn by its real board and scene and read back,
// show the pictures of the level's own episode (a snowy fir on the winter
// levels, a palm in the desert, a pine in the mountains, the broadleaf on
// the meadow), never another episode's.

#include "engine/image/KImage.h"
#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace k3test {
namespace {

constexpr const char* kEpisodes[] = { "EP01", "EP02", "EP03", "EP04" };
constexpr const char* kPrefixes[] = { "", "ep02_", "ep03_", "ep04_" };

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> words; // engine words, red in the low byte
};

Picture Decode(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KImage image;
    Picture picture;
    EXPECT_TRUE(!bytes.empty() && image.decodeImage(K_IMAGE_PNG, bytes.data(), uint32_t(bytes.size()))) << path;
    if (bytes.empty())
        return picture;
    picture.width = image.getWidth();
    picture.height = image.getHeight();
    picture.words.assign(image.getPixels(), image.getPixels() + picture.width * picture.height);
    return picture;
}

bool Near(uint32_t rgb, uint32_t word)
{
    return std::abs(int(rgb >> 16 & 0xFF) - int(word & 0xFF)) <= 10
        && std::abs(int(rgb >> 8 & 0xFF) - int(word >> 8 & 0xFF)) <= 10
        && std::abs(int(rgb & 0xFF) - int(word >> 16 & 0xFF)) <= 10;
}

// The share of the picture's opaque pixels the frame shows with the
// picture's top left at (left, top); it stops counting once it cannot beat
// `toBeat`.
double ShareShown(const std::vector<uint32_t>& frame, const Picture& picture, int left, int top, double toBeat)
{
    int opaque = 0;
    for (uint32_t word : picture.words)
        opaque += word >> 24 == 0xFF ? 1 : 0;
    int missed = 0;
    const int affordable = int(opaque * (1.0 - toBeat));
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            const uint32_t word = picture.words[size_t(y * picture.width + x)];
            if (word >> 24 != 0xFF)
                continue;
            const int fx = left + x, fy = top + y;
            const bool shown = fx >= 0 && fy >= 0 && fx < kRigWidth && fy < kRigHeight
                && Near(frame[size_t(fy) * kRigWidth + size_t(fx)], word);
            missed += shown ? 0 : 1;
            if (missed > affordable)
                return 0;
        }
    return opaque ? 1.0 - double(missed) / opaque : 0;
}

struct Placed {
    double share = 0;
    int left = 0, top = 0;
};

// Where near the item's anchor cell the frame shows most of the picture
// (pictures stand up from their cells by their own offsets).
Placed BestPlaceNear(const std::vector<uint32_t>& frame, const Picture& picture, const NCell& anchor)
{
    Placed best;
    for (int top = anchor.row * 16 - 48; top <= anchor.row * 16 + 32; top++)
        for (int left = anchor.column * 16 - 24; left <= anchor.column * 16 + 24; left++)
            if (const double share = ShareShown(frame, picture, left, top, best.share); share > best.share)
                best = { share, left, top };
    return best;
}

// Of the pixels where `other` differs from `own` (drawn at the same place),
// the share the frame shows as `own` has them: the episodes' castles share
// their shape, only their stone, snow and shadows tell them apart.
double OwnWhereTheyDiffer(const std::vector<uint32_t>& frame, const Picture& own, const Picture& other,
                          const Placed& at, int& differing)
{
    int shown = 0;
    differing = 0;
    for (int y = 0; y < own.height; y++)
        for (int x = 0; x < own.width; x++) {
            const uint32_t mine = own.words[size_t(y * own.width + x)];
            const uint32_t theirs = x < other.width && y < other.height ? other.words[size_t(y * other.width + x)] : 0;
            const int fx = at.left + x, fy = at.top + y;
            if (mine >> 24 != 0xFF || fx < 0 || fy < 0 || fx >= kRigWidth || fy >= kRigHeight)
                continue;
            const uint32_t theirsAsRgb = (theirs & 0xFF) << 16 | (theirs & 0xFF00) | (theirs >> 16 & 0xFF);
            if (theirs >> 24 == 0xFF && Near(theirsAsRgb, mine))
                continue;
            differing++;
            shown += Near(frame[size_t(fy) * kRigWidth + size_t(fx)], mine) ? 1 : 0;
        }
    return differing ? double(shown) / differing : 0;
}

// The first shipped level of the episode that places the template.
bool FirstLevelWith(const std::string& episode, const std::string& name, ShippedLevel& found)
{
    for (const ShippedLevel& shipped : ShippedLevels()) {
        std::ifstream in("res/xml/levels/" + shipped.file + ".xml");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("episode_section=\"" + episode + "\"") != std::string::npos
            && text.find("name=\"" + name + "\"") != std::string::npos) {
            found = shipped;
            return true;
        }
    }
    return false;
}

TEST(EpisodeDress, EachEpisodesLevelDrawsItsOwnTreesAndCastle)
{
    AtSourceRoot root;
    for (const char* kind : { "tree", "castle" }) {
        std::vector<Picture> dresses;
        for (const char* prefix : kPrefixes)
            dresses.push_back(Decode(std::string("res/images/") + prefix + kind + ".png"));
        for (size_t episode = 0; episode < std::size(kEpisodes); episode++) {
            SCOPED_TRACE(std::string(kEpisodes[episode]) + " " + kind);
            ShippedLevel shipped;
            ASSERT_TRUE(FirstLevelWith(kEpisodes[episode], kind, shipped));
            LevelRig rig;
            rig.SetUp();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            rig.Load(shipped);
            ASSERT_FALSE(::testing::Test::HasFatalFailure()) << shipped.file;
            const std::vector<uint32_t> frame = rig.Frame(shipped.file + "_" + kind + "_dress");
            int looked = 0, own = 0;
            for (const LevelBoard::ItemPtr& item : rig.Board().GetItems()) {
                if (item->GetTemplateName() != kind || looked == 4)
                    continue;
                looked++;
                const Placed at = BestPlaceNear(frame, dresses[episode], item->GetAnchorCell());
                double against = 1;
                for (size_t dress = 0; dress < dresses.size(); dress++) {
                    if (dress == episode)
                        continue;
                    int differing = 0;
                    const double shown = OwnWhereTheyDiffer(frame, dresses[episode], dresses[dress], at, differing);
                    against = std::min(against, shown);
                    EXPECT_GT(differing, 20) << kPrefixes[dress] << kind << " looks like another episode's";
                }
                own += at.share > 0.75 && against > 0.75 ? 1 : 0;
                std::printf("%s %s at (%d, %d): %.2f of its own dress shown, %.2f of it where another's differs\n",
                            shipped.file.c_str(), kind, item->GetAnchorCell().column, item->GetAnchorCell().row,
                            at.share, against);
            }
            ASSERT_GT(looked, 0);
            EXPECT_GE(own * 2, looked) << own << " of " << looked << " show the episode's own picture";
            EXPECT_GT(own, 0);
        }
    }
}

} // namespace
} // namespace k3test
