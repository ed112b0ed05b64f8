/*
 * Positions, fades in and draws the balloon at both ends of a station's link. OnLinkOpened either
 * parks it at once or plays a fade-in whose end is handled by OnPartFinished, which parks it then.
 * OnDeparture sets busy and OnArrival clears it; that flag moves the station's balloon from Draw
 * to DrawAbove for the ride.
 */
#include "game/items/BalloonStation.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/items/transport/ICarriedUnit.h"
#include "game/items/transport/OneFramePart.h"
#include "ui/graphics/Graphics.h"

namespace {

// Where the parked balloon hangs, from the transport cell / the point.
constexpr int32_t kStationShiftX = -28;
constexpr int32_t kStationShiftY = 42;
constexpr int32_t kPointShiftX = -24;
constexpr int32_t kPointShiftY = 40;

} // namespace

BalloonStation::BalloonStation()
    : RideStation("BalloonStation", "BalloonStation", { "BALLOON_COEFF", UnitMover::kBalloonState, "SND_OUT_BALLOON" })
{
    subKind = "BALLOONSTATION";
    balloonImage = Vela::GetImageById("IMG_SH_PERS_ON_BALLOON", false);
}

BalloonStation::~BalloonStation() = default;

void BalloonStation::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    RideStation::Init(templates, entry);
    busy = false;
}

void BalloonStation::PlaceVehicles(const LevelItem& point, NCell offset)
{
    // Half the picture's height is taken off each y: at the point, pixelY 100 and height 61 give
    // 100 + 40 - 30 = 110. Without a picture the height counts as 0.
    const int32_t height = balloonImage ? balloonImage->GetCelHeight() : 0;
    stationVehicle.x = static_cast<float>(pixelX + offset.column * kCellPixels + kStationShiftX);
    stationVehicle.y = static_cast<float>(pixelY + offset.row * kCellPixels + kStationShiftY - height / 2);
    destVehicle.x = static_cast<float>(point.pixelX + kPointShiftX);
    destVehicle.y = static_cast<float>(point.pixelY + kPointShiftY - height / 2);
}

counted::ptr<AbstractAnimPart> BalloonStation::MakeRestingPart()
{
    return counted::ptr<AbstractAnimPart>(new OneFramePart(balloonImage, -1));
}

void BalloonStation::OnLinkOpened(bool duringPlay)
{
    if (!duringPlay) {
        ParkVehicle(stationVehicle);
        return;
    }
    // OnPartFinished recognises the fade-in by this name, so the two strings must match.
    stationVehicle.SetName("init_balloon");
    stationVehicle.Reset();
    auto* fading = new OneFramePart(balloonImage, kFadeInMs);
    fading->fadeMs = kFadeInMs;
    stationVehicle.AddPart(counted::ptr<AbstractAnimPart>(fading));
    stationVehicle.Play();
    LaunchFlagComet("balloon_flag");
}

void BalloonStation::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart>)
{
    if (objectName != "init_balloon")
        return;
    // Renamed before parking, so a later part end no longer matches init_balloon and does not park
    // the balloon again.
    stationVehicle.SetName("balloon");
    ParkVehicle(stationVehicle);
}

void BalloonStation::OnDeparture(ICarriedUnit* unit)
{
    unit->SetOnTop(true);
    busy = true;
}

void BalloonStation::Draw(Vela::Graphics* graphics)
{
    LevelItem::Draw(graphics);
    // A passenger without busy set hides the balloon here, and DrawAbove does not draw it either.
    if (!busy && !passenger)
        DrawVehicle(graphics, stationVehicle, shaded);
    DrawBuildingEffects(graphics);
}

void BalloonStation::DrawAbove(Vela::Graphics* graphics)
{
    if (status == BuildingStatus::Normal && busy)
        DrawVehicle(graphics, stationVehicle, shaded);
}

void BalloonStation::DrawExtraImages(Vela::Graphics* graphics)
{
    if (status == BuildingStatus::Normal)
        LevelItem::DrawExtraImages(graphics);
}

void BalloonStation::DrawUpperPart(Vela::Graphics* graphics)
{
    if (visible && status == BuildingStatus::Normal && image)
        graphics->DrawImageCell(image, pixelX + imageOffset.x, pixelY + imageOffset.y, frame + 1);
}

void BalloonStation::DrawAtDestination(Vela::Graphics* graphics, bool)
{
    // destItem must be valid before it is read; the shade comes from that item, not from the
    // ignored argument.
    if (status == BuildingStatus::Normal && destItem.IsValid())
        DrawVehicle(graphics, destVehicle, destItem->shaded);
}
