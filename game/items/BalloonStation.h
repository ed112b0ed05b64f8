#pragma once

#include "game/items/transport/RideStation.h"

namespace Vela {
class VelaImage;
}

// A balloon station: once built, its one balloon flies a worker at a time
// to the destination point and back. While a ride is under way the balloon
// shows at neither end (the flying worker is drawn in it) and its passenger
// is drawn over everything.
class BalloonStation : public RideStation {
public:
    static constexpr int32_t kFadeInMs = 1000;

    BalloonStation();
    ~BalloonStation() override;

    std::string GetClassName() const override { return "BalloonStation"; }
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Draw(Vela::Graphics* graphics) override;
    void DrawAbove(Vela::Graphics* graphics) override;
    void DrawExtraImages(Vela::Graphics* graphics) override;
    // The station's next cel, over every item.
    void DrawUpperPart(Vela::Graphics* graphics) override;
    void DrawAtDestination(Vela::Graphics* graphics, bool shaded) override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    // Not owned: the parked balloon's picture.
    Vela::VelaImage* balloonImage = nullptr;
    // A ride is under way.
    bool busy = false;

protected:
    void PlaceVehicles(const LevelItem& point, NCell offset) override;
    void OnLinkOpened(bool duringPlay) override;
    void OnDeparture(ICarriedUnit* unit) override;
    void OnArrival() override { busy = false; }
    counted::ptr<AbstractAnimPart> MakeRestingPart() override;
};
