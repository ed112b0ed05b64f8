// Ticks the largest authored level for 10,000 board updates, the level
// running, with the real items and every manager slot filled, and prints the
// mean time of a tick as a share of the 10 ms update step (bar: 1%).

#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IUnitsRoster.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

class TickUnits : public BaseManager, public IUnitsRoster {
public:
    NCell GetCastleCell() override { return {21, 8}; }
    size_t GetUnitsCount() override { return 3; }
    size_t GetFreeUnitsCount() override { return 0; }
    bool IsCellFree(int, int) override { return true; }
    void MakeUnitsHappy() override {}
};

void RegisterMakers()
{
    RegisterItemMakers();
    for (size_t slot = 0; slot < kManagerSlotCount; slot++)
        ManagerMakerTable::Register(static_cast<ManagerSlot>(slot),
                                    [] { return counted::ptr<BaseManager>(new BaseManager()); });
    ManagerMakerTable::Register(ManagerSlot::Units, [] { return counted::ptr<BaseManager>(new TickUnits()); });
}

// The authored level with the most items.
counted::ptr<LevelDescription> LargestLevel(std::string& name)
{
    counted::ptr<LevelDescription> best;
    for (const auto& entry : std::filesystem::directory_iterator("res/xml/levels")) {
        const std::string stem = entry.path().stem().string();
        if (stem.rfind("level", 0) != 0 || stem == "level_valley")
            continue;
        counted::ptr<LevelDescription> level(new LevelDescription());
        if (level->LoadLevelFile(stem) && (!best.IsValid() || level->items.size() > best->items.size())) {
            best = level;
            name = stem;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::current_path(argc > 1 ? argv[1] : K3_SOURCE_ROOT);
    new EventsManager();
    new Resources();
    RegisterMakers();
    LevelBoardWorld world;
    SetItemWorld(&world);
    std::string name;
    counted::ptr<LevelDescription> level = LargestLevel(name);
    if (!level.IsValid()) {
        std::fprintf(stderr, "no level found under res/xml/levels\n");
        return 1;
    }

    constexpr int kTicks = 10000;
    constexpr uint32_t kStepMs = 10;
    uint32_t now = 0;
    LevelBoard board([&now] { return now; });
    board.InitLevel(3, level);
    EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTicks; i++) {
        now += kStepMs;
        board.Update();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double meanMs = seconds * 1000.0 / kTicks;
    std::printf("level %s: %zu items, running %s\n", name.c_str(), board.GetItems().size(),
                board.IsRunning() ? "yes" : "no");
    std::printf("mean tick %.5f ms = %.4f%% of the %u ms step (bar 1%%)\n", meanMs, meanMs / kStepMs * 100.0,
                kStepMs);
    board.ClearLevel();
    SetItemWorld(nullptr);
    return meanMs / kStepMs <= 0.01 ? 0 : 2;
}
