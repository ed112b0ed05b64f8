/*
 * Carries units across the board by working through a queue of records. Each Add call fills a
 * record and sets the unit's picture; Update then steps the record by its kind: a teleport waits
 * out a time, a ride flies one or two straight legs, and ropes and ladders share the slide. Rides
 * and slides count the pixels left down to zero and work out the position from the share already
 * covered. At the end the unit is released and the listener told. Units are held by bare pointer,
 * so they must outlive their records.
 */
#include "game/items/transport/UnitMover.h"

#include "game/board/board/BoardCell.h"
#include "game/board/levels/BoardItem.h"
#include "game/items/transport/ICarriedUnit.h"
#include "game/items/transport/ITransfererListener.h"
#include "game/items/transport/TransportGlobals.h"

#include <cmath>

namespace {

// A rope slide heading up and left is drawn this much higher and further left.
constexpr int32_t kUpLeftShift = 9;

// Facing code from point 1 to point 2, rows (or y) first: 0 down, 2 right,
// 4 up, 6 left, odd codes between; 0 for the same point.
int32_t Facing(int32_t row1, int32_t column1, int32_t row2, int32_t column2)
{
    // Only the signs count, not the angle: from (5, 5) to (3, 5) gives 4, and both (3, 2) and (4,
    // 0) give 5.
    const int32_t dr = row2 - row1;
    const int32_t dc = column2 - column1;
    if (dr > 0)
        return dc > 0 ? 1 : (dc < 0 ? 7 : 0);
    if (dr < 0)
        return dc > 0 ? 3 : (dc < 0 ? 5 : 4);
    return dc > 0 ? 2 : (dc < 0 ? 6 : 0);
}

float Distance(float dx, float dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Reads legStartX and legStartY, so both must be set before the call. The count restarts at the
// new leg's full length.
void UnitMover::StartLeg(TransferRecord& record, int32_t endX, int32_t endY)
{
    record.legEndX = endX;
    record.legEndY = endY;
    // y goes before x because Facing takes rows first; swapped, a ride to the right would face
    // down.
    record.direction = Facing(record.legStartY, record.legStartX, endY, endX);
    record.total = Distance(static_cast<float>(endX - record.legStartX), static_cast<float>(endY - record.legStartY));
    record.remaining = record.total;
}

void UnitMover::AddRide(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                        int32_t animState, bool hasMiddle, int32_t middleX, int32_t middleY)
{
    TransferRecord record;
    record.unit = unit;
    record.animState = animState;
    record.fromCell = from;
    record.toCell = to;
    record.ride = true;
    // With a middle point the first leg ends there, and this flag makes AdvanceRide go on to
    // toCell.
    record.secondLeg = hasMiddle;
    record.legStartX = from->column * kCellPixels + kHalfCellPixels;
    record.legStartY = from->row * kCellPixels + kHalfCellPixels;
    if (hasMiddle)
        StartLeg(record, middleX, middleY);
    else
        StartLeg(record, to->column * kCellPixels + kHalfCellPixels, to->row * kCellPixels + kHalfCellPixels);
    unit->SetTransportAnim(animState);
    records.push_back(record);
}

void UnitMover::QueueSlide(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                           int32_t direction, int32_t animState)
{
    TransferRecord record;
    record.unit = unit;
    record.animState = animState;
    record.direction = direction;
    record.fromCell = from;
    record.toCell = to;
    // Both ends are top-left points, so the difference in cells is enough: 3 columns and 4 rows
    // apart is 48 by 64 pixels, a length of 80.
    record.total = Distance(static_cast<float>((to->column - from->column) * kCellPixels),
                            static_cast<float>((to->row - from->row) * kCellPixels));
    record.remaining = record.total;
    unit->SetTransportAnim(animState);
    records.push_back(record);
}

void UnitMover::AddRope(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                        int32_t direction)
{
    QueueSlide(unit, from, to, direction, kRopeState);
}

void UnitMover::AddLadder(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to,
                          int32_t direction, int32_t endFrame, int32_t startFrame)
{
    QueueSlide(unit, from, to, direction, kLadderState);
    // QueueSlide has just added this record at the back. The reference holds only until the queue
    // grows again.
    TransferRecord& record = records.back();
    record.onLadder = true;
    record.endFrame = endFrame;
    record.startFrame = startFrame;
    unit->SetDrawn(false);
}

void UnitMover::AddTeleport(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to)
{
    TransferRecord record;
    record.unit = unit;
    record.fromCell = from;
    record.toCell = to;
    record.timed = true;
    // Read once at the hand-over. An absent value reads as 0, and the teleport then ends on the
    // next update.
    record.durationMs = transportglobals::Integer("TELEPORT_TIME");
    unit->SetTransportAnim(-1);
    // The unit stands at the far end at once but stays in transfer: it is
    // shown and walks only when the record's time is up.
    unit->PlaceAtCell(to->row, to->column);
    unit->SetDrawn(false);
    records.push_back(record);
}

float UnitMover::SpeedOf(TransferRecord& record) const
{
    // Worked out at every step, so a new walking speed or coefficient also acts on carries already
    // under way. The coefficient is shared by the whole queue.
    return record.unit->GetWalkSpeed() * speedCoeff;
}

void UnitMover::Finish(TransferRecord& record)
{
    // The unit is fully released before the listener hears of it, so the listener may hand it over
    // again at once.
    record.unit->SetTransportAnim(-1);
    record.unit->SetDrawn(true);
    record.unit->SetInTransfer(false);
    if (listener)
        listener->OnTransferDone(record.unit);
}

void UnitMover::PutDown(TransferRecord& record)
{
    // Marked ended first: the listener may queue a new carry on this mover.
    record.remaining = 0.0f;
    record.secondLeg = false;
    record.unit->SetTransportAnim(-1);
    // Placed before Finish, so the unit already stands on the far cell when its transfer flag
    // drops and the listener is called.
    record.unit->PlaceAtCell(record.toCell->row, record.toCell->column);
    Finish(record);
}

bool UnitMover::AdvanceTimed(TransferRecord& record, int32_t ms)
{
    record.elapsedMs += ms;
    if (record.elapsedMs < record.durationMs)
        return true;
    // Finish and not PutDown: AddTeleport has already placed the unit on the far cell.
    Finish(record);
    return false;
}

bool UnitMover::AdvanceRide(TransferRecord& record, int32_t ms)
{
    record.remaining -= static_cast<float>(ms) * SpeedOf(record);
    // What the step overshoots is dropped: with 3 pixels left and a step of 5, the second leg
    // still starts at its full length. The unit keeps its last position until the next update.
    if (record.remaining <= 0.0f && record.secondLeg) {
        record.secondLeg = false;
        record.legStartX = record.legEndX;
        record.legStartY = record.legEndY;
        StartLeg(record, record.toCell->column * kCellPixels + kHalfCellPixels,
                 record.toCell->row * kCellPixels + kHalfCellPixels);
        // A middle point on the far centre leaves nothing to fly: the ride
        // ends here rather than sit in the queue with its unit in transfer.
        if (record.total > 0.0f)
            return true;
    }
    if (record.remaining <= 0.0f) {
        PutDown(record);
        return false;
    }
    // Some pixels are left here, so total is above 0 and can be divided by. With 12 of 48 pixels
    // left p is 0.75, and a leg from x 40 to 88 puts the unit at 76. Counting from the leg's start
    // keeps rounding from adding up.
    const float p = (record.total - record.remaining) / record.total;
    const float x = static_cast<float>(record.legStartX) + p * static_cast<float>(record.legEndX - record.legStartX);
    const float y = static_cast<float>(record.legStartY) + p * static_cast<float>(record.legEndY - record.legStartY);
    record.unit->SetPixelPosition(static_cast<int32_t>(x), static_cast<int32_t>(y));
    record.unit->SetFacing(record.direction);
    return true;
}

bool UnitMover::AdvanceSlide(TransferRecord& record, int32_t ms)
{
    record.remaining -= static_cast<float>(ms) * SpeedOf(record);
    if (record.remaining <= 0.0f) {
        PutDown(record);
        return false;
    }
    const BoardCell& from = *record.fromCell;
    const BoardCell& to = *record.toCell;
    const float p = (record.total - record.remaining) / record.total;
    float x = (static_cast<float>(from.column) + p * static_cast<float>(to.column - from.column)) * kCellPixels;
    float y = (static_cast<float>(from.row) + p * static_cast<float>(to.row - from.row)) * kCellPixels;
    // Code 5 is up and left. The shift touches only the position during the move; PutDown uses the
    // cell itself.
    if (record.direction == 5) {
        x -= kUpLeftShift;
        y -= kUpLeftShift;
    }
    record.unit->SetPixelPosition(static_cast<int32_t>(x), static_cast<int32_t>(y));
    record.unit->SetFacing(record.direction);
    return true;
}

void UnitMover::Update(int32_t ms)
{
    // Counted at the start: a carry the listener queues waits for the next update.
    const size_t count = records.size();
    std::vector<bool> ended(count, false);
    for (size_t i = 0; i < count; i++) {
        // Copied out: the listener may grow the queue while this one ends.
        TransferRecord record = records[i];
        bool running;
        if (record.timed)
            running = AdvanceTimed(record, ms);
        else if (record.ride)
            running = AdvanceRide(record, ms);
        else
            running = AdvanceSlide(record, ms);
        // Written back by index, because a reference taken before the step could dangle once the
        // listener has added a record.
        records[i] = record;
        ended[i] = !running;
    }
    // Ended records leave only after the loop, so the indices of those still to be stepped stay
    // put. Records from count onwards were queued meanwhile and are kept.
    std::vector<TransferRecord> kept;
    kept.reserve(records.size());
    for (size_t i = 0; i < records.size(); i++)
        if (i >= count || !ended[i])
            kept.push_back(records[i]);
    records.swap(kept);
}

void UnitMover::DrawUnits(Vela::Graphics* graphics)
{
    for (const TransferRecord& record : records) {
        // A climb with no length (start and top on one cell) shows its end cel.
        int32_t cel = record.endFrame;
        // The cel runs from startFrame to endFrame as the remaining pixels shrink: from 8 to 0
        // with 30 of 40 pixels left it is 0.75 x 8 = 6. The cast cuts off any fraction.
        if (record.total > 0.0f)
            cel = static_cast<int32_t>((record.remaining / record.total) * static_cast<float>(record.startFrame - record.endFrame)
                                       + static_cast<float>(record.endFrame));
        record.unit->DrawAtFrame(graphics, cel);
    }
}
