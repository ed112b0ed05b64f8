#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/elements/BaseElement.h"
#include "game/items/LevelItem.h"
#include "game/items/buildings/IHomeUnit.h"
#include "game/items/transport/ICarriedUnit.h"
#include "toolkit/flood/NCell.h"
#include "toolkit/machines/IStatesReceiver.h"
#include "toolkit/machines/NStateMachine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Building;
class LevelBoard;
class UnitsManager;
namespace Vela {
class VelaImage;
}

// A figure on the board that walks a path of cells, is carried by
// transports, runs a timed state machine whose states choose its picture,
// animates that picture with the game's speed bonuses, plays a state's sound
// at chosen cels and goes home when its errand is over. Positions are board
// pixels (column x 16, row x 16 at rest); paths are (row, column) cells.
// Events it posts carry it as a BaseUnit* sender. Main thread only.
class BaseUnit : public IStatesReceiver, public BaseElement, public ICarriedUnit, public IHomeUnit {
public:
    static constexpr int32_t kStateCount = 48;
    static constexpr int32_t kNoCell = -10000;
    static constexpr float kStraightStep = 16.0f;
    // A diagonal step, as the game has always measured it (not 16 x sqrt 2).
    static constexpr float kDiagonalStep = 22.56f;
    static constexpr float kDefaultSpeed = 0.32f;
    // What is left of a step below this is rounding, not distance: five
    // 10 ms ticks at 0.32 px/ms make a 16 px step in floating point too.
    static constexpr float kStepSlack = 0.001f;
    static constexpr float kSlowedFactor = 0.4f;

    // States the walk itself uses.
    static constexpr int32_t kStateNone = 0;
    static constexpr int32_t kStateAtHome = 1;
    static constexpr int32_t kStateStop = 2;
    static constexpr int32_t kStateWalk = 3;
    static constexpr int32_t kStateWalkBag = 4;
    static constexpr int32_t kStateWalkWater = 5;
    static constexpr int32_t kStateHomeEmpty = 18;
    static constexpr int32_t kStateHomeBag = 19;
    static constexpr int32_t kStateHomeWater = 20;
    static constexpr int32_t kStateHomeWood = 21;
    static constexpr int32_t kStatePickUp = 41;
    static constexpr int32_t kStateHappy = 44;
    static constexpr int32_t kStateRest = 46;

    BaseUnit();
    ~BaseUnit() override;
    BaseUnit(const BaseUnit&) = delete;
    BaseUnit& operator=(const BaseUnit&) = delete;

    // IStatesReceiver.
    void OnStateBegin(const NState* state) override;
    bool CanChangeState(const NState* current, const NState* requested) override;
    // The shown state's picture at the unit's place with cel n of the row its
    // facing gives (transports draw their passengers this way).
    virtual void DrawFrame(Vela::Graphics* graphics, int32_t cel);
    // One board tick of ms milliseconds: states, animation, frame sounds, walk.
    virtual void Update(int32_t ms);

    // BaseElement.
    std::string GetClassName() const override { return "Unit"; }
    // Stores the cell only; the draw row follows the walk.
    void SetCell(int32_t column, int32_t row) override { cell = {row, column}; }
    void Draw(Vela::Graphics* graphics) override;
    bool IsMobile() const override { return true; }

    // ICarriedUnit.
    NCell GetUnitCell() const override { return cell; }
    int32_t GetPixelX() const override { return x; }
    int32_t GetPixelY() const override { return y; }
    void SetPixelPosition(int32_t newX, int32_t newY) override;
    void StandOnCell(int32_t row, int32_t column) override { MoveToCell({row, column}); }
    void SetFacing(int32_t facing) override { direction = frameRow = facing; }
    int32_t GetUnitState() const override { return state; }
    bool IsHomeward() const override;
    bool IsSlowed() const override { return slowed; }
    float GetWalkSpeed() override { return GetSpeed(IsHomeward()); }
    void SetTransportAnim(int32_t animState) override { transportAnim = animState; }
    void SetDrawn(bool flag) override { drawn = flag; }
    void SetInTransfer(bool flag) override { inTransfer = flag; }
    void SetOverItem(bool flag) override { overItem = flag; }
    void SetOnTop(bool flag) override { drawnOnTop = flag; }
    void PlaceAtCell(int32_t row, int32_t column) override;
    void DrawAtFrame(Vela::Graphics* graphics, int32_t cel) override { DrawFrame(graphics, cel); }

    // Starts an errand along path (the first cell that is not the unit's own
    // is walked to first). False, changing nothing, when the unit is busy;
    // false, leaving it idle, when the path never leaves its cell.
    bool GoTo(const std::vector<NCell>& newPath, const counted::ptr<LevelItem>& newTarget);
    // Points the walk at path node i; past the end the walk stops (state 2).
    void GoToNode(int32_t i);
    void GoHomeLoaded();
    void GoHomeEmpty();
    // Home again: posts eventId and rests for restTimeMs.
    void FinishErrand(int32_t eventId);
    // Busy units leave their home's idle list; idle ones rejoin it.
    void SetBusy(bool flag);

    // IHomeUnit.
    bool IsBusy() const override { return busy; }
    void SetHome(Building* newHome) override { home = newHome; }
    // Picture (not owned, may be null), sound cels (-1: none) and sound of a
    // state; ids outside 0..47 are ignored.
    void SetAnimState(int32_t stateId, Vela::VelaImage* picture, int32_t soundA, int32_t soundB,
                      const std::string& sound);
    // The state whose picture shows (a transport's picture while carried).
    int32_t GetAnimState() const;
    counted::ptr<LevelItem> GetTargetRef() const { return target; }
    bool HasNoTarget() const { return !target.IsValid(); }
    // Pixels per millisecond.
    float GetSpeed(bool homeward);
    // Requests a state of ms milliseconds (NStateMachine::kNoTimeLimit).
    void SetState(int32_t id, int32_t ms) { stateMachine.SetState(id, ms); }
    const NState* GetMachineState() const { return stateMachine.GetState(); }
    // The unit stands on the cell (pixel position and draw row follow).
    void MoveToCell(NCell newCell);
    void SetSoundCels(int32_t stateId, const std::string& sound, int32_t soundA, int32_t soundB);

    // Facing code from cell 1 to cell 2: 0 down the rows, 2 right, 4 up,
    // 6 left, odd codes between; 0 for the same cell.
    static int32_t GetDirection(int32_t row1, int32_t column1, int32_t row2, int32_t column2);
    // The same with the two axes exchanged (the transports' legs).
    static int32_t GetDirectionSwapped(int32_t row1, int32_t column1, int32_t row2, int32_t column2);

    int32_t frameCounter = 0;
    int32_t frameRemainder = 0;
    bool busy = false;
    int32_t transportAnim = -1;
    bool drawn = true;
    std::array<Vela::VelaImage*, kStateCount> pictures{};
    std::array<int32_t, kStateCount> soundFrameA{};
    std::array<int32_t, kStateCount> soundFrameB{};
    std::array<std::string, kStateCount> sounds;
    int32_t previousCel = -1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t pictureOffsetX = -67;
    int32_t pictureOffsetY = -56;
    bool slowed = false;
    bool silentWork = false;
    std::vector<NCell> path;
    float stepRemaining = 0.0f;
    float stepLength = kStraightStep;
    NCell nextCell;
    int32_t direction = 0;
    int32_t state = 0;
    int32_t pathIndex = 0;
    NStateMachine stateMachine;
    int32_t frameRow = 0;
    int32_t celsPerRow = 0;
    int32_t cel = 0;
    int32_t ticksPerCel = 0;
    int32_t ticksPerLoop = 0;
    LevelBoard* board = nullptr;
    UnitsManager* manager = nullptr;
    counted::ptr<LevelItem> target;
    Building* home = nullptr;
    int32_t restTimeMs = 0;
    bool inTransfer = false;
    NCell lastTransferFrom{kNoCell, kNoCell};
    NCell lastTransferTo{kNoCell, kNoCell};
    bool carriesLoad = false;
    bool carriesWater = false;
    bool carriesWood = false;

protected:
    // Hands the unit to the transport of the link cell it stands on; false
    // when the cell is no usable link or the path goes on beside it.
    bool TryTransfer(int32_t row, int32_t column);
    void PlaySound(const std::string& id);
    void PostUnitEvent(int32_t id, bool withTarget);

private:
    void SetStateAnimation(int32_t stateId);
    void ClearTransferLinks();
    void ReserveLinkCells();
    void TouchNotifyCell(const NCell& at);
    // False when the walk stops beside its target.
    bool PassDestinationPoints(const NCell& at);
    void Animate(Vela::VelaImage* picture, int32_t ms);
    float AnimationRate();
    void PlayFrameSound();
    bool ReachedCel(int32_t soundCel) const;
    void Walk(int32_t ms);
    bool IsWalking() const;
    // Home from FindNearestHome and the path there; path length returned.
    size_t PlanWayHome();
    void StartWayHome();
    int32_t DrawRow(int32_t shown) const;
};
