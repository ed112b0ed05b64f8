#pragma once

#include "framework/util/CountedPtr.h"
#include "game/items/LevelItem.h"
#include "game/items/transport/ITransfer.h"
#include "game/items/transport/UnitMover.h"

struct BoardCell;

// What ladders and ropes share: a worker builds the item, then every
// worker whose path crosses between its start cell and its top cell (both
// offsets from the item's cell, read from its template) is carried by the
// item's unit mover. The two cells are the link's ends.
class TwoEndPassage : public LevelItem, public ITransfer {
public:
    TwoEndPassage();
    ~TwoEndPassage() override;

    NCell GetDrawCell() const override { return cell; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    // Links the two ends to each other; an end off the board is a fatal
    // content error.
    void LinkToBoard() override;
    // Only the carries move: the item itself stands still.
    void Update(int32_t ms) override;
    void CompleteAction() override;
    // Marks both ends as the link's cells (closed until built), then takes
    // the tile cells.
    void OccupyCells(const counted::ptr<BoardItem>& self) override;

    // ITransfer: a unit on either end goes to the other; on any other cell
    // it is not moved.
    void TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override;
    void ReserveCell(int32_t, int32_t) override {}

    // A cell becoming a link's end: impassable ground becomes the link and
    // returns to impassable, an end under another item waits for it to
    // go, anything else becomes the link over free ground.
    static void MarkLinkEndKinds(BoardCell& end);

    NCell GetStartCell() const { return { cell.row + startOffset.row, cell.column + startOffset.column }; }
    NCell GetTopCell() const { return { cell.row + topOffset.row, cell.column + topOffset.column }; }

    NCell startOffset;
    NCell topOffset;
    UnitMover mover;

protected:
    // The kinds an end cell takes while the item stands on it.
    virtual void MarkEnd(BoardCell& end) = 0;
    // Queues the carry from one end to the other on the mover.
    virtual void Carry(ICarriedUnit* unit, const counted::ptr<BoardCell>& from,
                       const counted::ptr<BoardCell>& to) = 0;
    // Built by the level or by a worker: the picture and the open link.
    virtual void ShowBuilt() {}
    // The end joins the open link.
    virtual void OpenEnd(BoardCell& end);
    // The board's record of an end; null without a board, fatal when the
    // end lies off the board.
    counted::ptr<BoardCell> EndCell(const NCell& end, const char* which);

private:
    void OpenLink();
};
