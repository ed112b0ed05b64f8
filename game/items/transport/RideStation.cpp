#include "game/items/transport/RideStation.h"

#include "game/board/board/BoardCell.h"
#include "game/items/transport/ICarriedUnit.h"
#include "game/items/transport/TransportGlobals.h"

RideStation::RideStation(std::string name, std::string signalsName, Ride rideLooks)
    : TransportStation(std::move(name), std::move(signalsName)), mover(this), ride(std::move(rideLooks))
{
}

RideStation::~RideStation() = default;

void RideStation::Update(int32_t ms)
{
    Building::Update(ms);
    stationVehicle.Update(ms);
    destVehicle.Update(ms);
    if (status == BuildingStatus::Normal) {
        animateImageRunning = true;
        signals.Update(ms);
    }
    mover.Update(ms);
}

void RideStation::StartRide(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to)
{
    passenger = unit;
    OnDeparture(unit);
    mover.SetSpeedCoeff(transportglobals::Coefficient(ride.coeffId));
    const bool hasMiddle = HasTemplateAttr("mpoint1");
    const ItemPoint middle = GetPointTemplateAttr("mpoint1");
    mover.AddRide(unit, from, to, ride.unitState, hasMiddle, middle.x, middle.y);
    PlaySound(ride.departureSound);
}

void RideStation::TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>&)
{
    returning = false;
    const NCell boarding = TransportCell();
    if (IsTransportCellRelative())
        unit->StandOnCell(boarding.row, boarding.column);
    StartRide(unit, BoardCellAt(boarding), destCell);
    // The vehicle is under way: it shows at neither end.
    stationVehicle.Reset();
}

void RideStation::CarryUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& at)
{
    returning = true;
    StartRide(unit, at, BoardCellAt(TransportCell()));
    destVehicle.Reset();
}

void RideStation::OnTransferDone(ICarriedUnit* unit)
{
    if (returning && IsTransportCellRelative()) {
        const NCell boarding = TransportCell();
        unit->StandOnCell(boarding.row, boarding.column);
    }
    // The mover has put the unit down once, which moved its walk on to the
    // node after the link; a second placing would skip a node of its path.
    unit->SetInTransfer(false);
    unit->SetDrawn(true);
    unit->SetOnTop(false);
    passenger = nullptr;
    // The station end stays kept after a ride out: the one vehicle is at the
    // far end until somebody rides back.
    FreeReservations(returning);
    ParkVehicle(returning ? stationVehicle : destVehicle);
    OnArrival();
}

void RideStation::ParkVehicle(MultiAnimObject& vehicle)
{
    vehicle.Reset();
    vehicle.AddPart(MakeRestingPart());
    vehicle.Play();
}
