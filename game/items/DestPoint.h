#pragma once

#include "game/items/LevelItem.h"
#include "game/items/transport/ITransfer.h"
#include "game/items/transport/ITransferTransport.h"

// The far end of a station's link: an invisible item whose cell the station
// links to its own. A unit reaching it is handed to the station for the
// ride back, and the station's vehicle is drawn parked here.
class DestPoint : public LevelItem, public ITransfer, public ITransferTransport {
public:
    DestPoint();
    ~DestPoint() override;

    std::string GetClassName() const override { return "DestPoint"; }
    // Never drawn as an item, whatever it is told.
    void SetVisible(bool) override { visible = false; }
    // The station's vehicle parked here.
    void Draw(Vela::Graphics* graphics) override;
    void DrawAbove(Vela::Graphics* graphics) override;
    void ReleaseLinks() override { station.Release(); }

    // ITransfer: the station carries the unit back; nothing to reserve.
    void TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override;
    void ReserveCell(int32_t, int32_t) override {}
    // ITransferTransport: boarded on the point's own cell.
    NCell GetBoardingCell() override { return cell; }
    void CarryUnit(ICarriedUnit*, const counted::ptr<BoardCell>&) override {}
    void DrawAtDestination(Vela::Graphics* graphics, bool shaded) override;

    // The station that links here (set by it while linking; kept until the
    // link cells are reset).
    void SetStation(const counted::ptr<BoardItem>& newStation) { station = newStation; }
    const counted::ptr<BoardItem>& GetStation() const { return station; }

private:
    ITransferTransport* StationTransport() const;

    counted::ptr<BoardItem> station;
};
