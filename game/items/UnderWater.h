#pragma once

#include "game/items/transport/TransportStation.h"

#include <cstdint>

// The underwater passage: once built, its submarine takes a worker at a
// time to the destination point and back. It dives at one end, stays under
// water for a time that grows with the distance ("SUBMARINE_UNDER_COEFF"
// ms a cell), surfaces at the other end, and only then does the worker
// appear there; the worker is hidden all the way.
class UnderWater : public TransportStation {
public:
    UnderWater();
    ~UnderWater() override;

    std::string GetClassName() const override { return "UnderWater"; }
    void Update(int32_t ms) override;
    void Draw(Vela::Graphics* graphics) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;

    // ITransfer: the trip out. ITransferTransport: the trip back.
    void TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override;
    void CarryUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) override;
    void DrawAtDestination(Vela::Graphics* graphics, bool shaded) override;
    // "pause" / "pause_back": the time under water is over.
    void OnSignal(std::string generatorName, std::string signalName) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    // The square root as the game has always taken it: the float's exponent
    // halved on its bits (exact for powers of 4, 1.5 for 2, 5.125 for 25).
    static float ApproxDistance(float squared);
    // Milliseconds under water between the two ends.
    int32_t DiveDelay() const;

    // Not owned: the units manager's; none between trips.
    ICarriedUnit* passenger = nullptr;

protected:
    void PlaceVehicles(const LevelItem& point, NCell offset) override;
    void OnLinkOpened(bool duringPlay) override;
    // The passage only places its submarine at the transport cell.
    bool NeedsTransportCell() const override { return false; }

private:
    void Dive(MultiAnimObject& vehicle);
    void Surface(MultiAnimObject& vehicle);
    void Wait(MultiAnimObject& vehicle);
    void StartTrip(ICarriedUnit* unit, MultiAnimObject& from, MultiAnimObject& to, bool back);
    void EndTrip(bool back);
};
