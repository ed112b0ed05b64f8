// A level played twice from the same seed by the automatic player, with the
// same clicks at the same ticks, must come out the same to the last worker's
// pixel: the game keeps no state that depends on addresses, the wall clock or
// another thread's timing.

#include "framework/util/MersenneTwister.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"
#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace k3test {
namespace {

constexpr uint32_t kSeed = 20261216;
constexpr uint32_t kDigestEveryMs = 1000;

// The level rig with its play written down once a second: every item's
// kind, place and state, every worker's place and state, the stock, the
// score and the level's clock.
class RecordedPlay : public LevelRig {
public:
    std::vector<std::string> Play(const ShippedLevel& shipped, uint32_t forMs)
    {
        Vela::GetRandomGenerator().Seed(kSeed);
        SetUp();
        Load(shipped);
        std::vector<std::string> seconds;
        AutoPlayer player(Board(), kFastPace);
        for (uint32_t played = 0; played < forMs && !Board().IsWon(); played += kStepMs) {
            if (played % kFastPace.lookEveryMs == 0)
                player.Look(played);
            if (played % kDigestEveryMs == 0)
                seconds.push_back(Digest());
            Tick(kStepMs);
        }
        seconds.push_back(Digest());
        return seconds;
    }

private:
    std::string Digest()
    {
        std::ostringstream out;
        for (const LevelBoard::ItemPtr& item : Board().GetItems()) {
            auto* levelItem = dynamic_cast<LevelItem*>(RawPtr(item));
            if (!levelItem)
                continue;
            out << levelItem->GetKindTag() << '/' << levelItem->GetTag() << '@' << levelItem->centerX << ','
                << levelItem->centerY << " b" << levelItem->GetBuildingStatus() << " s" << levelItem->GetStateId()
                << (levelItem->IsVisible() ? " v" : " h") << (levelItem->IsAccessible() ? "a" : "x") << '\n';
        }
        if (auto* units = dynamic_cast<UnitsManager*>(RawPtr(Board().GetUnitsManager())))
            for (const auto& unit : units->GetUnits())
                out << "unit@" << unit->GetPixelX() << ',' << unit->GetPixelY() << " s" << unit->GetUnitState()
                    << '\n';
        const Resources& stock = Resources::Instance();
        out << "stock " << stock.food << ' ' << stock.wood << ' ' << stock.stones << ' ' << stock.gold << ' '
            << stock.water << " score " << stock.score << " elapsed "
            << dynamic_cast<LevelManager&>(*Board().GetLevelManager()).GetElapsedTime() << '\n';
        return out.str();
    }
};

struct Segment {
    int level;
    uint32_t forMs;
};

class RepeatablePlay : public ::testing::TestWithParam<Segment> {};

// Two plays in one process: the second runs on memory the first freed, so a
// member left uninitialised or an order taken from addresses shows as well as
// a seed or a clock taken from outside.
TEST_P(RepeatablePlay, AShippedLevelPlaysTheSameTwiceFromOneSeed)
{
    AtSourceRoot root;
    char file[16];
    std::snprintf(file, sizeof file, "level%02d", GetParam().level);
    const ShippedLevel shipped { file, GetParam().level };
    std::vector<std::string> first;
    std::vector<std::string> second;
    {
        RecordedPlay rig;
        first = rig.Play(shipped, GetParam().forMs);
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    {
        RecordedPlay rig;
        second = rig.Play(shipped, GetParam().forMs);
    }
    ASSERT_EQ(first.size(), second.size());
    for (size_t at = 0; at < first.size(); at++)
        ASSERT_EQ(first[at], second[at]) << "first differs at second " << at;
}

// The level whose result drifted between runs, whole, and the openings of
// two others with animals, fire and fog.
INSTANTIATE_TEST_SUITE_P(Levels, RepeatablePlay,
                         ::testing::Values(Segment { 43, 140000 }, Segment { 25, 60000 }, Segment { 36, 60000 }),
                         [](const ::testing::TestParamInfo<Segment>& info) {
                             return "level" + std::to_string(info.param.level);
                         });

} // namespace
} // namespace k3test
