// The workers as the game ships them: the state table's pictures and sounds
// in the level screen's resource group, and a worker of the first level
// walking in its real pictures, drawn by the software back end.

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ItemMakerTable.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/scene/LevelScene.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/logic/LogicMakers.h"
#include "game/logic/units/PictureTiming.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"
#include "game/logic/units/WorkerStates.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "tests/game/logic/content/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/DrawingRig.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace k3test {
namespace {

namespace fs = std::filesystem;

// The rows the game draws a state's picture with: a row per facing, but
// fewer for the states drawn by a fixed rule (Draw and DrawFrame).
int RowsDrawn(int32_t state)
{
    if (state == 44 || (state >= 26 && state <= 29))
        return 1;
    if (state == 17 || state == 39 || state == 40)
        return 4;
    if (state == 15 || (state >= 35 && state <= 38))
        return 3;
    return 8;
}

// The cels a row needs: every sound cel must come round, and a flying
// balloon shows the fixed cels 1 to 3.
int CelsNeeded(const WorkerStateLook& look)
{
    const int balloon = look.state >= 26 && look.state <= 29 ? 4 : 1;
    return std::max({ balloon, look.soundA + 1, look.soundB + 1 });
}

TEST(WorkerContent, EveryStatePictureAndSoundIsInTheLevelScreensGroup)
{
    AtSourceRoot root;
    TestHost media;
    ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
    ASSERT_TRUE(media.resources->LoadResources(L"LEVELS_SHARED"));
    for (const WorkerStateLook& look : WorkerStates::Table()) {
        const std::string what = "state " + std::to_string(look.state) + " " + look.picture;
        Vela::SharedItemRef<Vela::VelaImage> picture = media.resources->GetImage(Vela::ConvertToWString(look.picture));
        ASSERT_NE(picture.Get(), nullptr) << what;
        EXPECT_GE(picture->GetRows(), RowsDrawn(look.state)) << what;
        EXPECT_GE(picture->GetCols(), CelsNeeded(look)) << what;
        EXPECT_TRUE(PictureTiming::Of(*picture.Get()).Runs()) << what << ": a worker in it would stand still";
        if (look.sound.empty())
            continue;
        const auto* sound = media.resources->FindResource(Vela::ResourceManager::kSound, Vela::ConvertToWString(look.sound));
        ASSERT_NE(sound, nullptr) << what << " " << look.sound;
        std::ifstream wav(fs::path(sound->path), std::ios::binary);
        char riff[4] = {};
        wav.read(riff, 4);
        EXPECT_EQ(std::string(riff, 4), "RIFF") << look.sound << " is a WAV file";
    }
}

constexpr int kWidth = 1024;
constexpr int kHeight = 714;

// The first level as shipped, with the real logic managers and every
// picture loaded, on the software back end.
class ShippedWorkerTest : public ::testing::Test, protected ShippedLevelRig {
protected:
    void SetUp() override { Open(1, "level01", kWidth, kHeight); }
    void TearDown() override { Close(); }

    UnitsManager& Units() { return dynamic_cast<UnitsManager&>(*board->GetUnitsManager()); }
    AtSourceRoot root;
};

TEST_F(ShippedWorkerTest, AWorkerSentToTheFirstTreeWalksThroughTheCelsOfItsPicture)
{
    counted::ptr<BoardItem> tree = board->FindItemByTag("tree_first");
    ASSERT_NE(RawPtr(tree), nullptr);
    ASSERT_TRUE(Units().OnItemClicked(counted::PtrCopyChecked<LevelItem>(tree)));
    const auto& units = Units().GetUnits();
    const auto sent = std::find_if(units.begin(), units.end(), [](const auto& unit) { return unit->IsBusy(); });
    ASSERT_NE(sent, units.end());
    UserUnit& worker = **sent;
    std::set<int> cels;
    std::set<std::pair<int, int>> cells;
    std::vector<uint32_t> before = Frame("worker_setting_out");
    for (int tick = 0; tick < 30; tick++) {
        Tick(10);
        cels.insert(worker.cel);
        cells.insert({ worker.GetCell().row, worker.GetCell().column });
    }
    ASSERT_EQ(worker.state, BaseUnit::kStateWalk) << "still on the way";
    EXPECT_GE(cels.size(), 6u) << "the walk runs through the row's cels";
    EXPECT_GE(cells.size(), 5u) << "and the worker moves on";

    // The worker stands out of the meadow where it walks: a patch around it
    // changed from the frame before it set out, and holds its clothes' colour.
    std::vector<uint32_t> walking = Frame("worker_walking");
    const int left = worker.x + 8 - 16, top = worker.y - 2 - 16;
    int changed = 0, tunic = 0;
    for (int y = top; y < top + 32; y++)
        for (int x = left; x < left + 32; x++) {
            const uint32_t now = walking.at(size_t(y) * kWidth + size_t(x));
            changed += Near(now, before.at(size_t(y) * kWidth + size_t(x)), 12) ? 0 : 1;
            const int r = int(now >> 16), g = int((now >> 8) & 0xFF), b = int(now & 0xFF);
            tunic += (b > g + 40 && r > g + 20) ? 1 : 0;
        }
    EXPECT_GE(changed, 60);
    EXPECT_GE(tunic, 12) << "the purple tunic shows";
}

} // namespace
} // namespace k3test
