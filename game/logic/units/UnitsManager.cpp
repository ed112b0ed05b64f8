/*
 * Sets up a level's workers, ticks and draws them, and lines them up when they celebrate. Init
 * finds the castle before it creates any worker, since each new one takes the castle as its home
 * and joins its list. The units vector and the board's draw order both hold counted pointers to a
 * worker, while the castle is handed a plain one.
 */
#include "game/logic/units/UnitsManager.h"

#include "framework/app/FatalError.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/stock/Resources.h"
#include "game/items/LevelItem.h"
#include "game/items/buildings/Building.h"
#include "game/logic/managers/LogicGlobals.h"
#include "game/logic/units/UserUnit.h"
#include "game/logic/units/WorkerStates.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

// Set-up, the workers, the tick and the end-of-level line-up.

UnitsManager::UnitsManager(const Vela::GlobalValues* scoreValues) : globals(scoreValues) {}

UnitsManager::UnitsManager() : UnitsManager(AppGlobals()) {}

UnitsManager::~UnitsManager()
{
    // The flag is set at the end of Init, so a manager that was never initialised does not try to
    // leave the events manager.
    if (listening) {
        EventsManager::Leave(this);
    }
}

void UnitsManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    units.clear();
    castleItem = board->GetCastle();
    castle = dynamic_cast<Building*>(RawPtr(castleItem));
    if (!castle)
        Vela::FatalError("No main CASTLE on level!");
    startCell = castle->GetStartCell();
    lineUp = {{5, -1}, {6, 1}, {6, 3}, {6, 5}, {5, 7}};
    const int initial = board->IsValleyMode() ? 10 : 1;
    for (int i = 0; i < initial; i++)
        CreateWorker();
    EventsManager::Instance()->AddListener(this);
    listening = true;
}

Vela::VelaImage* UnitsManager::FindPicture(const std::string& id)
{
    return Vela::GetImageById(id, false);
}

void UnitsManager::GiveWorkerLooks(UserUnit& worker)
{
    for (const WorkerStateLook& look : WorkerStates::Table())
        worker.SetAnimState(look.state, FindPicture(look.picture), look.soundA, look.soundB, look.sound);
}

void UnitsManager::CreateWorker()
{
    UnitPtr worker(new UserUnit());
    worker->board = board;
    worker->manager = this;
    worker->home = castle;
    GiveWorkerLooks(*worker);
    worker->SetCell(0, 0);
    worker->SetPixelPosition(0, 0);
    worker->SetState(BaseUnit::kStateAtHome, NStateMachine::kNoTimeLimit);
    worker->restTimeMs = board->GetLevelSettingInt("min_time_worker_in_building");
    units.push_back(worker);
    board->AddToDrawOrder(counted::ptr<BaseElement>(worker));
    castle->AddUnit(worker.operator->());
}

void UnitsManager::Update(int dt)
{
    // Iterates over a copy because a worker added during the loop would grow units and could
    // invalidate its iterators. Such a worker gets its first update on the next tick.
    for (const UnitPtr& unit : std::vector<UnitPtr>(units))
        unit->Update(dt);
}

void UnitsManager::Draw(Vela::Graphics* graphics)
{
    for (const UnitPtr& unit : units)
        unit->Draw(graphics);
}

size_t UnitsManager::GetFreeUnitsCount()
{
    size_t idle = 0;
    for (const UnitPtr& unit : units)
        idle += unit->IsBusy() ? 0 : 1;
    return idle;
}

bool UnitsManager::IsCellFree(int row, int column)
{
    for (const UnitPtr& unit : units)
        if (unit->GetCell() == NCell{row, column})
            return false;
    return true;
}

NCell UnitsManager::GetHomeCell(Building* home) const
{
    return home && home != castle ? home->GetStartCell() : startCell;
}

std::vector<UnitsManager::Offset> UnitsManager::GetLineUpCells() const
{
    const int32_t n = static_cast<int32_t>(units.size());
    if (n <= static_cast<int32_t>(lineUp.size())) {
        // Fewer than five workers take the middle of the row: one stands at index 2, three at 1 to
        // 3, and four at 0 to 3.
        const auto first = lineUp.begin() + (5 - n) / 2;
        return {first, first + n};
    }
    // More workers than places: the rest line up behind the five, in rows
    // of five on the same columns.
    std::vector<Offset> places = lineUp;
    // With seven workers the extra two get {7, -1} and {7, 1}; an eleventh starts the next row at
    // {8, -1}.
    for (int32_t i = 0; i < n - 5; i++)
        places.push_back({7 + i / 5, -1 + 2 * (i % 5)});
    return places;
}

void UnitsManager::MakeUnitsHappy()
{
    const std::vector<Offset> places = GetLineUpCells();
    for (size_t i = 0; i < units.size(); i++) {
        UserUnit& worker = *units[i];
        const NCell homeCell = worker.home ? worker.home->GetCell() : castle->GetCell();
        // Offsets count from the home's own cell, not its start cell. The index runs over all
        // workers, so those of a second home keep their overall place number instead of starting
        // again at the first.
        worker.MoveToCell({homeCell.row + places[i].first, homeCell.column + places[i].second});
        // Clearing busy puts the worker back on its home's list before the celebration, which at
        // 10,000,000 ms lasts over two and a half hours.
        worker.SetBusy(false);
        worker.SetState(BaseUnit::kStateAtHome, NStateMachine::kNoTimeLimit);
        worker.SetState(BaseUnit::kStateHappy, 10000000);
    }
    PlaySound("SND_HAPPY");
}

void UnitsManager::PlaySound(const std::string& id)
{
    board->GetHost().PlaySound(id);
}
