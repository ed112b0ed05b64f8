// Ticks the largest authored level as the game runs it, for 10,000 board
// updates: the real items, the real per-level managers, the level screen's
// pictures and 30 workers walking to and fro between the castle and cells
// across the board. Prints the mean update as a share of the 10 ms update
// step (bar: 1%; exit status 2 above it).

#include "bench/support/BenchArguments.h"
#include "bench/support/LevelMedia.h"
#include "engine/window/KRenderFactory.h"
#include "framework/media/VelaEnginePicture.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/logic/LogicMakers.h"
#include "game/logic/units/UnitsManager.h"
#include "game/logic/units/UserUnit.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWorkers = 30;
constexpr int kTicks = 10000;
constexpr uint32_t kStepMs = 10;
constexpr int kDirect3D9 = 3;

// Cells the castle reaches, the farthest first, so that the walks cross the
// board; one per worker, repeated when the level has fewer.
std::vector<NCell> WalkGoals(LevelBoard& board, NCell castle)
{
    std::vector<std::pair<size_t, NCell>> reached;
    for (int32_t row = 0; row < LevelBoard::kRows; row++)
        for (int32_t column = 0; column < LevelBoard::kColumns; column++) {
            const std::vector<NCell>& route = board.FindPath(false, row, column, castle.row, castle.column, {});
            if (!route.empty())
                reached.push_back({route.size(), {row, column}});
        }
    std::stable_sort(reached.begin(), reached.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<NCell> goals;
    for (size_t i = 0; !reached.empty() && goals.size() < size_t(kWorkers); i++)
        goals.push_back(reached[(i * 7) % reached.size()].second);
    return goals;
}

// A worker that stands sets off for the other end of its walk.
bool KeepWalking(LevelBoard& board, UserUnit& worker, NCell castle, NCell goal)
{
    if (worker.state != BaseUnit::kStateStop && worker.state != BaseUnit::kStateAtHome)
        return false;
    // A worker at home leaves from the castle's door, as the game sends it.
    const NCell from = worker.state == BaseUnit::kStateAtHome ? castle : worker.GetCell();
    const NCell to = from == goal ? castle : goal;
    const std::vector<NCell> route = board.FindPath(false, to.row, to.column, from.row, from.column, {});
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
    // The pictures are the game's, made for the software device's window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Vela::InstallEngineMediaFactories();
    std::unique_ptr<KWindow> window(createRenderWindow(kDirect3D9, false));
    if (!window || !window->openWindow(1024, 714, 32, true, "board tick bench", 0)) {
        std::fprintf(stderr, "no window for the level's pictures\n");
        return 1;
    }
    k3bench::WindowHost windowHost(window.get(), 1024, 714);
    k3bench::LevelMedia media;
    new EventsManager();
    new Resources();
    RegisterItemMakers();
    RegisterLogicManagers();
    LevelBoardWorld world;
    SetItemWorld(&world);
    const std::string name = k3bench::LargestLevel();
    counted::ptr<LevelDescription> level(new LevelDescription());
    if (name.empty() || !level->LoadLevelFile(name)) {
        std::fprintf(stderr, "no level found under res/xml/levels\n");
        return 1;
    }
    if (!media.LoadLevelGroups(*level)) {
        std::fprintf(stderr, "the resource groups of %s did not load\n", name.c_str());
        return 1;
    }

    uint32_t now = 0;
    LevelBoard board([&now] { return now; });
    board.InitLevel(k3bench::LevelNumber(name), level);
    auto* units = dynamic_cast<UnitsManager*>(board.GetUnitsManager().operator->());
    if (!units) {
        std::fprintf(stderr, "the level has no workers' manager\n");
        return 1;
    }
    EventsManager::Instance()->PostEvent(GameEventId::kWorkersWanted, nullptr, kWorkers);
    EventsManager::Instance()->PostEvent(GameEventId::kLevelRunning, nullptr, 0);
    now += kStepMs;
    board.Update();
    const NCell castle = units->GetCastleCell();
    const std::vector<NCell> goals = WalkGoals(board, castle);
    if (goals.empty() || units->GetUnits().size() < size_t(kWorkers)) {
        std::fprintf(stderr, "the castle reaches no cell, or the workers did not come\n");
        return 1;
    }

    // The board's update is timed alone and with the benchmark's orders to
    // walk, which stand in for the player's clicks (a route each, and the
    // board's reach flood that every new route starts).
    double updateSeconds = 0.0, orderSeconds = 0.0;
    int walks = 0;
    for (int i = 0; i < kTicks; i++) {
        const auto ordering = std::chrono::steady_clock::now();
        for (size_t w = 0; w < size_t(kWorkers); w++)
            walks += KeepWalking(board, *units->GetUnits()[w], castle, goals[w]) ? 1 : 0;
        now += kStepMs;
        const auto start = std::chrono::steady_clock::now();
        board.Update();
        const auto end = std::chrono::steady_clock::now();
        orderSeconds += std::chrono::duration<double>(start - ordering).count();
        updateSeconds += std::chrono::duration<double>(end - start).count();
    }
    const double meanMs = updateSeconds * 1000.0 / kTicks;
    const double withOrdersMs = (updateSeconds + orderSeconds) * 1000.0 / kTicks;
    std::printf("level %s: %zu items, %zu workers, %d walks, running %s\n", name.c_str(), board.GetItems().size(),
                units->GetUnits().size(), walks, board.IsRunning() ? "yes" : "no");
    std::printf("with the orders to walk: %.5f ms = %.4f%% of the step\n", withOrdersMs,
                withOrdersMs / kStepMs * 100.0);
    std::printf("mean tick %.5f ms = %.4f%% of the %u ms step (bar 1%%)\n", meanMs, meanMs / kStepMs * 100.0,
                kStepMs);
    board.ClearLevel();
    SetItemWorld(nullptr);
    return meanMs / kStepMs <= 0.01 ? 0 : 2;
}
