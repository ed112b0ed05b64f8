// Ticks a level whose 30 workers walk to and fro across the board for
// 10,000 board updates, the level running, and prints the mean cost of a
// tick as a share of the 10 ms update step (bar: 1%). The workers walk
// with pictures made in memory, so the animation clock runs as in play.

#include "bench/support/BenchArguments.h"
#include "framework/media/VelaImage.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IBuildingBoosts.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/LevelBoardWorld.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Also the number of lanes: lane n walks in row 8 + n, so 30 workers take rows 8 to 37, and a
// higher count needs a board with more open rows.
constexpr int kWorkers = 30;
constexpr int kTicks = 10000;
constexpr uint32_t kStepMs = 10;

// Hands out blank pictures in place of loaded ones, one for each id, so walking needs no image
// files.
class SheetUnits : public UnitsManager {
protected:
    Vela::VelaImage* FindPicture(const std::string& id) override
    {
        // operator[] adds an empty pointer for an id not seen before; the block below fills it
        // once, and later calls for that id get the same picture.
        std::unique_ptr<Vela::VelaImage>& sheet = sheets[id];
        if (!sheet) {
            sheet = std::make_unique<Vela::VelaImage>();
            // 256 pixels over 8 columns and 8 rows gives 64 frames of 32 x 32.
            sheet->Resize(256, 256);
            sheet->SetCols(8);
            sheet->SetRows(8);
            Vela::AnimInfo info;
            info.animType = Vela::AnimInfo::kLoop;
            info.frameDelay = 10; // 10 ms ticks
            sheet->SetAnimInfo(info);
        }
        return sheet.get();
    }
    // Owns the pictures. FindPicture returns bare pointers into it, which stay good as long as
    // this manager lives, since nothing is erased.
    std::map<std::string, std::unique_ptr<Vela::VelaImage>> sheets;
};

// A level clock that stands still: each time reads 0 and the setters drop their values, so neither
// time limits nor tasks act through it during the run.
class QuietClock : public BaseManager, public ILevelClock {
public:
    void SetHourLength(int32_t) override {}
    void SetDefaultBonusTime(int32_t) override {}
    void SetLevelTime(int32_t) override {}
    int32_t GetTotalTime() override { return 0; }
    int32_t GetRemainingTime() override { return 0; }
    void SetRemainingTime(int32_t) override {}
    int32_t GetElapsedTime() override { return 0; }
    const std::vector<BonusSlot>& GetBonusSlots() override { return slots; }
    bool IsSpeedBoost() override { return false; }
    void SetSpeedBoost(bool) override {}
    void SetupTasks(const std::vector<counted::ptr<LevelTask>>&) override {}
    void CheckTasks() override {}
    void ClearTasks() override {}
    // Stays empty; it is a member because GetBonusSlots returns a reference, which needs an object
    // that outlives the call.
    std::vector<BonusSlot> slots;
};

class NoBoosts : public BaseManager, public IBuildingBoosts {
public:
    float GetWorkshopBoost() override { return 0.0f; }
    float GetBlacksmithBoost() override { return 0.0f; }
    int32_t GetStoreAddValue() override { return 0; }
};

void RegisterMakers()
{
    RegisterItemMakers();
    // Fills every slot with a plain BaseManager first. The three registrations after the loop then
    // put working types in their slots, so they must stay below it.
    for (size_t slot = 0; slot < kManagerSlotCount; slot++)
        ManagerMakerTable::Register(static_cast<ManagerSlot>(slot),
                                    [] { return counted::ptr<BaseManager>(new BaseManager()); });
    ManagerMakerTable::Register(ManagerSlot::Units, [] { return counted::ptr<BaseManager>(new SheetUnits()); });
    ManagerMakerTable::Register(ManagerSlot::Level, [] { return counted::ptr<BaseManager>(new QuietClock()); });
    ManagerMakerTable::Register(ManagerSlot::Buildings, [] { return counted::ptr<BaseManager>(new NoBoosts()); });
}

// Open ground with the castle near the left edge.
counted::ptr<LevelDescription> MakeLevel()
{
    counted::ptr<LevelDescription> level(new LevelDescription());
    level->episodeSection = "EP01";
    level->passabilityRows.assign(LevelBoard::kRows, std::string(LevelBoard::kColumns, '1'));
    counted::ptr<ItemTemplate> castle(new ItemTemplate());
    castle->name = "castle";
    castle->type = "building";
    castle->subtype = "castle";
    castle->tiles = {{0, 0}, {1, 0}};
    castle->gameValues["start_cell"] = "0;2";
    level->templates["castle"] = castle;
    counted::ptr<ItemTemplate> entry(new ItemTemplate());
    entry->name = "castle";
    entry->attributes["x"] = "2";
    entry->attributes["y"] = "4";
    level->items.push_back(entry);
    return level;
}

// Each worker walks its own row from one side of the board to the other,
// and back when it arrives.
// True when the worker set off anew.
bool KeepWalking(LevelBoard& board, UserUnit& worker, int lane)
{
    // A worker still under way is left alone; only one that has stopped or is at home gets a new
    // route.
    if (worker.state != BaseUnit::kStateStop && worker.state != BaseUnit::kStateAtHome)
        return false;
    const NCell from = worker.GetCell();
    const int row = 8 + lane;
    // The far side is chosen by the half the worker stands in: from column 60 it heads for 3, from
    // column 3 (or anything up to 30) for 60.
    const int column = from.column > 30 ? 3 : 60;
    // The target cell goes in ahead of the worker's own cell.
    const std::vector<NCell> route = board.FindPath(false, row, column, from.row, from.column, {});
    worker.SetBusy(false);
    return worker.GoTo(route, {});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2)
        k3bench::RefuseArgument(argv[0], "too many arguments", "[content folder (the source tree)]");
    k3bench::EnterFolderArgument(argv[0], argc > 1 ? argv[1] : K3_SOURCE_ROOT, "the content folder",
                                 "[content folder (the source tree)]");
    new EventsManager();
    new Resources();
    LevelBoardWorld world;
    SetItemWorld(&world);
    RegisterMakers();

    uint32_t now = 0;
    // The board reads the time through this reference, so now is declared before it and moves only
    // when the code below adds a step.
    LevelBoard board([&now] { return now; });
    board.InitLevel(3, MakeLevel());
    auto& units = dynamic_cast<UnitsManager&>(*board.GetUnitsManager());
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, kWorkers);
    EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
    // One untimed update before the loop keeps the first tick after the level's set-up out of the
    // mean.
    now += kStepMs;
    board.Update();

    double walkingSeconds = 0.0;
    long steps = 0;
    int walks = 0;
    for (int i = 0; i < kTicks; i++) {
        // Routes are found before the timer starts, so path finding here is not part of the tick's
        // cost. The index needs all kWorkers units to exist by now.
        for (int lane = 0; lane < kWorkers; lane++)
            walks += KeepWalking(board, *units.GetUnits()[static_cast<size_t>(lane)], lane) ? 1 : 0;
        now += kStepMs;
        const auto start = std::chrono::steady_clock::now();
        board.Update();
        walkingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        steps++;
    }
    const double meanMs = walkingSeconds * 1000.0 / static_cast<double>(steps);
    std::printf("%zu workers, %d board updates, %d walks across the board, running %s\n", units.GetUnitsCount(),
                kTicks, walks, board.IsRunning() ? "yes" : "no");
    std::printf("mean tick %.5f ms = %.4f%% of the %u ms step (bar 1%%)\n", meanMs, meanMs / kStepMs * 100.0,
                kStepMs);
    // The level is cleared while the item world is still set; only then is the pointer to the
    // local world withdrawn.
    board.ClearLevel();
    SetItemWorld(nullptr);
    // The bar is 0.1 ms a tick: a mean of 0.05 ms is 0.5% and exits with 0, while 0.2 ms is 2% and
    // exits with 2.
    return meanMs / kStepMs <= 0.01 ? 0 : 2;
}
