#pragma once

#include "game/items/transport/ITransfererListener.h"
#include "game/items/transport/TransportStation.h"
#include "game/items/transport/UnitMover.h"

// A station whose vehicle carries one unit at a time along a straight line,
// or two through the template's "mpoint1" pixel, on a unit mover: the
// balloon and the boat. The kinds give the picture, speed, unit state and
// sound. Main thread only.
class RideStation : public TransportStation, public ITransfererListener {
public:
    // What tells the two vehicles apart.
    struct Ride {
        std::string coeffId;
        int32_t unitState = 0;
        std::string departureSound;
    };

    RideStation(std::string stationName, std::string generatorName, Ride ride);
    ~RideStation() override;

    void Update(int32_t ms) override;

    // ITransfer: the ride out, from the transport cell to the destination point.
    void TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override;
    // ITransferTransport: the ride back, from the destination point.
    void CarryUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override;
    // ITransfererListener: the mover has put the passenger down.
    void OnTransferDone(ICarriedUnit* unit) override;

    UnitMover mover;
    // Not owned: the units manager's; none between rides.
    ICarriedUnit* passenger = nullptr;
    bool returning = false;

protected:
    // The vehicle leaves / has arrived: the kinds' own looks.
    virtual void OnDeparture(ICarriedUnit* unit) { (void)unit; }
    virtual void OnArrival() {}
    // The parked vehicle's picture: no time limit, or shown for showMs
    // fading in over fadeMs.
    virtual counted::ptr<AbstractAnimPart> MakeRestingPart() = 0;
    // Reset, one resting part, played.
    void ParkVehicle(MultiAnimObject& vehicle);

private:
    void StartRide(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to);

    Ride ride;
};
