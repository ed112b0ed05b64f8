#pragma once

#include "game/items/TwoEndPassage.h"
#include "game/items/transport/ITransfererListener.h"

// A rope between a start cell and a top cell. A worker throws it from the
// end it can walk to; thrown, it lets workers slide between the two ends
// (the board draws them in the rope picture). Its far end can be clicked
// too.
class Rope : public TwoEndPassage, public ITransfererListener {
public:
    // The box around the rope's far end, in board pixels.
    struct HitBox {
        int32_t left = 0;
        int32_t top = 0;
        int32_t centreX = 0;
        int32_t centreY = 0;
        int32_t halfWidth = 0;
        int32_t halfHeight = 0;
        int32_t halfWidthSquared = 0;
        int32_t halfHeightSquared = 0;
    };

    Rope();
    ~Rope() override;

    // Not once thrown; a hidden rope only while reachable.
    bool HitTest(int32_t x, int32_t y) const override;
    void DrawCheckMark(Vela::Graphics* graphics) override;
    // The end a worker can walk to: the top once reached, else the start.
    NCell GetCenterCell() const override;
    bool GetSecondSelectionCentre(ItemPoint& centre) const override;
    bool GetSecondHitBox(ItemBox& box) const override;

    // ITransfererListener: the slider is drawn as a worker again.
    void OnTransferDone(ICarriedUnit* unit) override;

    HitBox GetHitBox() const;
    // Inside the far end's box; never once thrown.
    bool HitTestEnd(int32_t x, int32_t y) const;
    // The far end's corner pixel less (dx, dy).
    ItemPoint GetEndPoint(int32_t dx, int32_t dy) const;
    // The end the worker faces while throwing: the other one.
    NCell GetEntryCell() const;
    bool IsTopReached() const;

protected:
    void MarkEnd(BoardCell& end) override;
    void Carry(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to) override;
    void ShowBuilt() override;
    void OpenEnd(BoardCell& end) override;
};
