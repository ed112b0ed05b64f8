#pragma once

#include "game/items/transport/RideStation.h"

// A boat station: once built, its one boat carries a worker at a time over
// the water to the destination point and back. The parked boats are drawn
// with the item (never in the top layer).
class BoatStation : public RideStation {
public:
    static constexpr int32_t kFadeInMs = 1000;

    BoatStation();
    ~BoatStation() override;

    std::string GetClassName() const override { return "BoatStation"; }
    void Draw(Vela::Graphics* graphics) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    void DrawAtDestination(Vela::Graphics* graphics, bool shaded) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

protected:
    void PlaceVehicles(const LevelItem& point, NCell offset) override;
    void OnLinkOpened(bool duringPlay) override;
    counted::ptr<AbstractAnimPart> MakeRestingPart() override;
};
