/*
 * Stands in for a game unit so that a mover can be tested without a board or a worker. The setters
 * store what they are given in public fields, and placements and drawn cels are kept in lists, so
 * a test can check both the final state and how often something happened. The listener likewise
 * keeps each report, so a unit reported twice shows up as two entries.
 */
#pragma once

#include "game/items/transport/ICarriedUnit.h"
#include "game/items/transport/ITransfererListener.h"

#include <string>
#include <vector>

namespace k3test {

// A unit as the transports see it, walking at a set speed and noting how
// it is put down and drawn.
class CarriedUnitDouble : public ICarriedUnit {
public:
    NCell GetUnitCell() const override { return cell; }
    int32_t GetPixelX() const override { return x; }
    int32_t GetPixelY() const override { return y; }
    void SetPixelPosition(int32_t newX, int32_t newY) override
    {
        x = newX;
        y = newY;
    }
    // Puts the unit on the cell's top-left point, 16 px a cell: row 2, column 6 gives x 96, y 32.
    // It leaves no entry in placed.
    void StandOnCell(int32_t row, int32_t column) override
    {
        cell = {row, column};
        x = column * 16;
        y = row * 16;
    }
    void SetFacing(int32_t direction) override { facing = direction; }
    int32_t GetUnitState() const override { return 3; }
    bool IsHomeward() const override { return false; }
    bool IsSlowed() const override { return false; }
    float GetWalkSpeed() override { return speed; }
    void SetTransportAnim(int32_t state) override { transportAnim = state; }
    void SetDrawn(bool flag) override { drawn = flag; }
    void SetInTransfer(bool flag) override { inTransfer = flag; }
    void SetOverItem(bool flag) override { overItem = flag; }
    void SetOnTop(bool flag) override { onTop = flag; }
    void PlaceAtCell(int32_t row, int32_t column) override
    {
        StandOnCell(row, column);
        placed.push_back({row, column});
    }
    void DrawAtFrame(Vela::Graphics*, int32_t cel) override { drawnCels.push_back(cel); }

    NCell cell;
    int32_t x = 0, y = 0;
    int32_t facing = -1;
    float speed = 0.32f;
    int32_t transportAnim = -1;
    // inTransfer starts out true, so a test that finds it false knows the mover cleared it.
    bool drawn = true, inTransfer = true, overItem = false, onTop = false;
    std::vector<NCell> placed;
    std::vector<int32_t> drawnCels;
};

// Notes every unit a mover reports done.
class DoneListener : public ITransfererListener {
public:
    void OnTransferDone(ICarriedUnit* unit) override { done.push_back(unit); }
    std::vector<ICarriedUnit*> done;
};

} // namespace k3test
