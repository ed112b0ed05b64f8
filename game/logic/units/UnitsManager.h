#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/managers/IUnitsRoster.h"
#include "game/items/LevelItem.h"
#include "game/board/stock/BaseManager.h"
#include "toolkit/flood/NCell.h"

#include <cstdint>
#include <string>
#include <vector>

class Building;
class UserUnit;
namespace Vela {
class GlobalValues;
class VelaImage;
}

// A worker's home as the units manager picks it: the cell a worker leaves
// from and comes back to (the building's start cell), and the building.
struct HomeChoice {
    NCell cell{-10000, -10000};
    Building* building = nullptr;
};

// The player's workers on one level: made at level start and whenever the
// castle's worker count grows; a click on an item becomes a worker's
// errand (the cost checked against the stock and paid, a worker from the
// nearest home, its path), and a worker coming home is credited with its
// load and score. Owns the workers for the level's life. Main thread only.
class UnitsManager : public BaseManager, public IUnitsRoster {
public:
    using UnitPtr = counted::ptr<UserUnit>;
    // (row offset, column offset) from a worker's home cell.
    using Offset = std::pair<int32_t, int32_t>;

    // The score values come from globals (not owned; null scores nothing);
    // the default reads the application's (AppGlobals).
    explicit UnitsManager(const Vela::GlobalValues* globals);
    UnitsManager();
    ~UnitsManager() override;
    UnitsManager(const UnitsManager&) = delete;
    UnitsManager& operator=(const UnitsManager&) = delete;

    // BaseManager. Init needs the level's castle: without one the level is
    // broken content (fatal). It registers the manager for game events.
    std::string GetName() const override { return "UnitsManager"; }
    void Init(LevelBoard* owner) override;
    void Update(int dt) override;
    void Draw(Vela::Graphics* graphics) override;
    void OnEvent(Event* event) override;

    // IUnitsRoster: the castle's start cell; counts; the line-up.
    NCell GetCastleCell() override { return startCell; }
    size_t GetUnitsCount() override { return units.size(); }
    size_t GetFreeUnitsCount() override;
    bool IsCellFree(int row, int column) override;
    void MakeUnitsHappy() override;

    // True when the click was taken: a worker was sent, or the item's kind
    // needs none. False when nothing happened (no idle worker, inactive or
    // break-pending item, short stock, no path, the level's end).
    bool OnItemClicked(const counted::ptr<LevelItem>& item);
    void CreateWorker();
    // The idle worker of the home nearest the item; empty when none can go.
    UnitPtr FindUnitForItem(NCell cell, const counted::ptr<LevelItem>& item);
    // The home with the shortest path to cell (ties to the earlier: the
    // storehouses first, then the castle); homes without a path are passed
    // over. An empty item asks for the way home of a worker standing there:
    // then the castle is a home even when none of its workers is in.
    HomeChoice FindNearestHome(NCell cell, const counted::ptr<LevelItem>& item);
    // Pays and sends the worker; false (nothing paid) when it cannot go.
    bool SendUnit(const UnitPtr& worker, const counted::ptr<LevelItem>& item);
    // The places of the end-of-level line-up for the current worker count.
    std::vector<Offset> GetLineUpCells() const;
    // The cell a worker of that home leaves from (the castle's start cell
    // for the castle or no home).
    NCell GetHomeCell(Building* home) const;

    const std::vector<UnitPtr>& GetUnits() const { return units; }
    Building* GetCastle() const { return castle; }

    std::vector<UnitPtr> units;
    std::vector<Offset> lineUp;
    Building* castle = nullptr;
    NCell startCell;

protected:
    // A worker picture by resource id; null when it is not loaded (the
    // worker then stands still in that state).
    virtual Vela::VelaImage* FindPicture(const std::string& id);

private:
    void GiveWorkerLooks(UserUnit& worker);
    UnitPtr FindSender(const Event& event) const;
    void Deliver(UserUnit& worker);
    void CreditLoad(UserUnit& worker, const LevelItem& item);
    void UpdateBusyCursor();
    std::vector<HomeChoice> HomeCandidates(bool wayHome) const;
    bool SendToKind(const counted::ptr<LevelItem>& item, const UnitPtr& worker);
    int32_t ScoreValue(const std::string& key) const;
    void PlaySound(const std::string& id);

    const Vela::GlobalValues* globals = nullptr;
    counted::ptr<BoardItem> castleItem;
    bool listening = false;
};
