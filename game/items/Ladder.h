#pragma once

#include "game/items/TwoEndPassage.h"

// A ladder between a start cell and a top cell. Built, it carries workers
// up or down, drawing each climber itself with the climbing picture's cels
// (the board does not draw a climbing worker).
class Ladder : public TwoEndPassage {
public:
    Ladder();
    ~Ladder() override;

    // Workers come to the ladder's foot to build it.
    NCell GetCenterCell() const override { return GetStartCell(); }
    // Built and reachable, the ladder says nothing.
    Vela::TooltipText GetTooltip(bool forClick) override;
    void Draw(Vela::Graphics* graphics) override;

    // The cels of the climbing picture (at least 1).
    static int32_t ClimbFrameCount();

protected:
    void MarkEnd(BoardCell& end) override;
    void Carry(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to) override;
};
