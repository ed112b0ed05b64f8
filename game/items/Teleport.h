#pragma once

#include "game/items/LevelItem.h"
#include "game/items/transport/ITransfer.h"
#include "game/items/transport/ITransfererListener.h"
#include "game/items/transport/UnitMover.h"
#include "ui/hud/ProgressButtonBar.h"

struct BoardCell;

// One of a pair of teleports, each with an exit cell beside it. A worker
// whose path goes from one exit cell to the other vanishes and shows again
// at the far one after the global "TELEPORT_TIME" ms. A locked teleport
// blocks its cells and shows its open button until a worker, with the
// level's key found, opens it; the pair carries only when both are open.
class Teleport : public LevelItem, public ITransfer, public ITransfererListener {
public:
    // The open button's row of the building buttons sheet.
    static constexpr int32_t kButtonRow = 3;
    static constexpr int32_t kButtonColumnDisabled = 2;

    Teleport();
    ~Teleport() override;

    NCell GetDrawCell() const override { return cell; }
    // Only while locked: its body or the circle around its button.
    bool HitTest(int32_t x, int32_t y) const override;
    void DrawOverlay(Vela::Graphics* graphics) override;
    // Never without the level's key.
    bool IsAccessible() const override;
    void ReleaseLinks() override { partner = nullptr; }
    // With a board, a missing or off-board exit cell is a fatal content
    // error.
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    // Pairs the exit cells with the partner's; a partner that is missing or
    // no teleport is a fatal content error.
    void LinkToBoard() override;
    void Update(int32_t ms) override;
    bool IsCompleted() const override { return !locked && completed; }
    // An open teleport never asks for a worker.
    bool IsActive() const override { return locked && active; }
    // A worker opened it.
    void CompleteAction() override;
    Vela::TooltipText GetTooltip(bool forClick) override;
    // Locked: its tiles block. Open: its tiles are free and the exit cell is
    // a link cell.
    void OccupyCells(const counted::ptr<BoardItem>& self) override;

    // ITransfer.
    void TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override;
    void ReserveCell(int32_t, int32_t) override {}
    // ITransfererListener: the worker shows again at the partner.
    void OnTransferDone(ICarriedUnit* unit) override;

    NCell GetExitCell() const { return { cell.row + exitOffset.row, cell.column + exitOffset.column }; }
    // The board's record of the exit cell; empty without a board.
    counted::ptr<BoardCell> GetExitCellRef() const;
    bool IsLocked() const { return locked; }
    Teleport* GetPartner() const { return partner; }

    std::string destTag;
    bool locked = true;
    NCell exitOffset { kNoCell, kNoCell };
    Vela::ProgressButtonBar buttonBar;
    ItemPoint barPoint;
    UnitMover mover;

private:
    // Links this teleport's exit cell and the other's to each other.
    void PairWith(Teleport& other);
    void ShowOpen() { frame = GetIntTemplateAttr("frame") + 1; }
    void PlayFlashAt(const LevelItem& item);

    // The partner stands on the board as long as this one: not owned, so
    // that the pair do not hold each other for ever.
    Teleport* partner = nullptr;
};
