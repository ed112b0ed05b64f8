/*
 * Positions a boat at both ends of a station's link and fades the station's one in when the link
 * opens during play. OnLinkOpened plays the fade under a temporary name, by which OnPartFinished
 * knows when to swap it for the resting picture. No ride flag is consulted here: drawing depends
 * on the building status and, at the far end, on a valid destItem.
 */
#include "game/items/BoatStation.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/transport/OneFramePart.h"

namespace {


Vela::VelaImage* BoatPicture()
{
    return Vela::GetImageById("EP01_BOAT_ALONE", false);
}

} // namespace

BoatStation::BoatStation()
    : RideStation("BoatStation", "BoatStation", { "BOAT_COEFF", UnitMover::kBoatState, "SND_OUT_BOAT" })
{
    subKind = "BOATSTATION";
}

BoatStation::~BoatStation() = default;

void BoatStation::PlaceVehicles(const LevelItem& point, NCell offset)
{
    // Both boats sit half a cell in from their cell's origin; offset moves the station's boat by
    // whole cells, so column -1 puts it one cell to the left.
    stationVehicle.x = static_cast<float>(pixelX + offset.column * kCellPixels + kHalfCellPixels);
    stationVehicle.y = static_cast<float>(pixelY + offset.row * kCellPixels + kHalfCellPixels);
    destVehicle.x = static_cast<float>(point.pixelX + kHalfCellPixels);
    destVehicle.y = static_cast<float>(point.pixelY + kHalfCellPixels);
}

counted::ptr<AbstractAnimPart> BoatStation::MakeRestingPart()
{
    return counted::ptr<AbstractAnimPart>(new OneFramePart(BoatPicture(), -1));
}

void BoatStation::OnLinkOpened(bool duringPlay)
{
    if (!duringPlay) {
        ParkVehicle(stationVehicle);
        return;
    }
    stationVehicle.SetName("init_boat");
    stationVehicle.Reset();
    auto* fading = new OneFramePart(BoatPicture(), kFadeInMs);
    fading->fadeMs = kFadeInMs;
    stationVehicle.AddPart(counted::ptr<AbstractAnimPart>(fading));
    stationVehicle.Play();
    LaunchFlagComet(GetGameValue("flag_tag"));
}

void BoatStation::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart>)
{
    if (objectName != "init_boat")
        return;
    // The new name keeps later part ends from parking the boat again.
    stationVehicle.SetName("boat");
    ParkVehicle(stationVehicle);
}

void BoatStation::Draw(Vela::Graphics* graphics)
{
    LevelItem::Draw(graphics);
    DrawBuildingEffects(graphics);
}

void BoatStation::DrawExtraImages(Vela::Graphics* graphics)
{
    if (status == BuildingStatus::Normal)
        DrawVehicle(graphics, stationVehicle, shaded);
}

void BoatStation::DrawAtDestination(Vela::Graphics* graphics, bool)
{
    if (status == BuildingStatus::Normal && destItem.IsValid())
        DrawVehicle(graphics, destVehicle, destItem->shaded);
}
