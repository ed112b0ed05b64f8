#pragma once

#include "framework/util/CountedPtr.h"
#include "game/items/transport/TransferRecord.h"

#include <cstdint>
#include <vector>

struct BoardCell;
class ICarriedUnit;
class ITransfererListener;
namespace Vela {
class Graphics;
}

// The queue that carries units for balloon and boat stations, ladders,
// ropes and teleports. Each Add call takes a unit that has handed itself
// over (its in-transfer flag set); Update moves every queued unit and, when
// a carry is over, puts the unit down on the far cell, lets it walk again
// and tells the listener. Main thread only, inside the board tick.
class UnitMover {
public:
    // Until the owner sets its own at a hand-over.
    static constexpr float kDefaultSpeedCoeff = 0.5f;
    // The unit states shown while carried.
    static constexpr int32_t kBoatState = 22;
    static constexpr int32_t kBalloonState = 26;
    static constexpr int32_t kRopeState = 30;
    static constexpr int32_t kLadderState = 35;

    // listener: not owned, may be null (a ladder has none).
    explicit UnitMover(ITransfererListener* listener = nullptr) : listener(listener) {}
    // Records are dropped without ending their carries.
    ~UnitMover() = default;
    UnitMover(const UnitMover&) = delete;
    UnitMover& operator=(const UnitMover&) = delete;

    void SetListener(ITransfererListener* newListener) { listener = newListener; }
    // Multiplies the unit's walking speed; the owner sets it at each hand-over.
    void SetSpeedCoeff(float coeff) { speedCoeff = coeff; }
    float GetSpeedCoeff() const { return speedCoeff; }

    // A station ride from the centre of `from` to the centre of `to`, through
    // the board pixel (middleX, middleY) when hasMiddle is set. A ride whose
    // leg has no length ends on the next update.
    void AddRide(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                 int32_t animState, bool hasMiddle, int32_t middleX, int32_t middleY);
    // A rope slide between the two cells' top-left points.
    void AddRope(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                 int32_t direction);
    // A ladder climb: as a rope, but the ladder draws the unit with a cel
    // going from startFrame to endFrame (DrawUnits).
    void AddLadder(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                   int32_t direction, int32_t endFrame, int32_t startFrame);
    // Puts the unit on `to` at once, hidden and still in transfer, its walk
    // pointed at its next path node; it shows and walks again after the
    // global "TELEPORT_TIME" milliseconds.
    void AddTeleport(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to);

    // Advances every carry by ms milliseconds; ended carries leave the queue.
    void Update(int32_t ms);
    // The queued units at their ladder cel (the ladder draws its climbers).
    void DrawUnits(Vela::Graphics* graphics);

    const std::vector<TransferRecord>& GetRecords() const { return records; }
    bool IsEmpty() const { return records.empty(); }

private:
    void StartLeg(TransferRecord& record, int32_t endX, int32_t endY);
    // false when the record ended.
    bool AdvanceTimed(TransferRecord& record, int32_t ms);
    bool AdvanceRide(TransferRecord& record, int32_t ms);
    bool AdvanceSlide(TransferRecord& record, int32_t ms);
    void PutDown(TransferRecord& record);
    void Finish(TransferRecord& record);
    // Pixels per millisecond for the record's unit now.
    float SpeedOf(TransferRecord& record) const;
    void QueueSlide(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                    int32_t direction, int32_t animState);

    float speedCoeff = kDefaultSpeedCoeff;
    std::vector<TransferRecord> records;
    ITransfererListener* listener = nullptr;
};
