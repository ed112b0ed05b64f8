#pragma once

#include "game/items/buildings/Building.h"
#include "game/items/transport/ITransfer.h"
#include "game/items/transport/ITransferTransport.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"
#include "toolkit/anim/MultiAnimObject.h"
#include "toolkit/machines/ISignalsGeneratorListener.h"
#include "toolkit/machines/NSignalsGenerator.h"

#include <string>

class DestPoint;

// A transport building that joins its start cell to a destination point
// ("dest_tag") elsewhere on the board: the balloon and boat stations and the
// underwater passage. The link cells stay closed until the building stands
// in working order; one vehicle shuttles between the ends and is drawn
// parked at the end where it last arrived. Main thread only.
class TransportStation : public Building,
                         public ITransfer,
                         public ITransferTransport,
                         public ISignalsGeneratorListener,
                         public IMultiAnimObjectListener {
public:
    // stationName heads the content errors; generatorName names `signals`.
    TransportStation(std::string stationName, std::string generatorName);
    ~TransportStation() override;

    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    // Links the start cell and the destination point's cell. A "dest_tag"
    // naming no destination point, a station without a "transport_cell"
    // where its rides need one, or an end off the grid is fatal content.
    void LinkToBoard() override;
    void ReleaseLinks() override;
    // Opens the link when the building reaches working order.
    void ApplyNextLevel() override;

    // ITransfer: the path of a unit crosses (row, column); raises when no
    // board cell is there.
    void ReserveCell(int32_t row, int32_t column) override;
    // ITransferTransport.
    NCell GetBoardingCell() override { return startCell; }
    // ISignalsGeneratorListener: nothing unless a kind times something.
    void OnSignal(std::string generatorName, std::string signalName) override;

    bool IsLinkOpen() const { return linkOpen; }

    NSignalsGenerator signals;
    MultiAnimObject stationVehicle;
    MultiAnimObject destVehicle;
    counted::ptr<LevelItem> destItem;
    std::string destTag;
    // The destination point's board cell: the far end of the link.
    counted::ptr<BoardCell> destCell;

protected:
    // Puts the parked vehicles in place once the destination point is known;
    // offset: "transport_cell" (row and column offsets).
    virtual void PlaceVehicles(const LevelItem& point, NCell offset) = 0;
    // The link has just opened during play (fadeIn) or at level set-up.
    virtual void OnLinkOpened(bool duringPlay) = 0;
    // Rides start at the transport cell, so they need one.
    virtual bool NeedsTransportCell() const { return true; }

    // Where the vehicle is boarded at the station end: the station's cell
    // plus the "transport_cell" offsets, or the value as an absolute cell
    // when the offsets are out of range.
    NCell TransportCell() const;
    bool IsTransportCellRelative() const;
    // The board cell; raises counted::NullPointerException off the grid.
    counted::ptr<BoardCell> BoardCellAt(NCell at) const;
    // The vehicle in the board's shade (when shaded), keeping the part's fade.
    void DrawVehicle(Vela::Graphics* graphics, MultiAnimObject& vehicle, bool shaded);
    // The building's fire, build-progress and broken effects.
    void DrawBuildingEffects(Vela::Graphics* graphics);
    // The link cells are no longer kept for a unit: the destination end,
    // and with bothEnds the station end too (reachability is refreshed then).
    void FreeReservations(bool bothEnds);
    // The comet from the station to the item tagged flagTag, when there is
    // one and the board is a level board.
    void LaunchFlagComet(const std::string& flagTag);
    void PlaySound(const std::string& soundId);

    std::string stationName;
    std::string generatorName;

private:
    void OpenLink();
    counted::ptr<BoardItem> SelfRef() const;
    DestPoint& FindDestination();
    [[noreturn]] void LinkError(const std::string& problem) const;

    bool linkOpen = false;
};
