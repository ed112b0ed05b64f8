/*
 * Runs a submarine between a station cell and a destination cell as a chain of named animation
 * sequences. StartTrip hides the unit, plays the dive on the departure vehicle and readies the
 * surfacing on the other one. When the dive's part ends, OnPartFinished empties the departure
 * vehicle and queues a signal after DiveDelay; OnSignal then plays the surfacing, whose end leads
 * to EndTrip and the unit's arrival. The direction travels in the sequence and signal names, so a
 * vehicle must carry the name of the step it plays. The passenger and both vehicles hold the state
 * of a single trip.
 */
#include "game/items/UnderWater.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/board/BoardCell.h"
#include "game/items/transport/ICarriedUnit.h"
#include "game/items/transport/TransportGlobals.h"
#include "toolkit/anim/AnimOncePart.h"
#include "toolkit/anim/FrameTiming.h"
#include "toolkit/anim/ReverseAnimOncePart.h"

#include <bit>

namespace {

// The bits of 1.0f, taken off before the halving and put back after it so that the exponent's bias
// is not halved too.
constexpr int32_t kOneBits = 0x3F800000;

// The names the submarines' sequences go by while a trip runs.
const char* const kInit = "init_boat";
const char* const kStart = "start_boat";
const char* const kFinish = "finish_boat";
const char* const kStartBack = "start_boat_back";
const char* const kFinishBack = "finish_boat_back";
const char* const kWaiting = "wait_boat";

Vela::VelaImage* Picture(const char* id)
{
    return Vela::GetImageById(id, false);
}

} // namespace

UnderWater::UnderWater() : TransportStation("UnderWater", "underwater")
{
    subKind = "UNDERWATER";
}

UnderWater::~UnderWater() = default;

// Works on the bits as a rough logarithm. For 25 the bits less those of 1.0f are 0x02480000, half
// of that is 0x01240000, and adding them back gives 0x40A40000, which is 5.125. An input of 0
// gives a tiny positive number, not 0.
float UnderWater::ApproxDistance(float squared)
{
    const int32_t bits = std::bit_cast<int32_t>(squared);
    return std::bit_cast<float>(((bits - kOneBits) >> 1) + kOneBits);
}

// Without a destination cell both differences are 0. Ends 3 rows and 4 columns apart give 25, then
// 5.125, so a coefficient of 400 would mean 2050 ms.
int32_t UnderWater::DiveDelay() const
{
    const float rows = static_cast<float>(startCell.row - (destCell.IsValid() ? destCell->row : startCell.row));
    const float columns =
        static_cast<float>(startCell.column - (destCell.IsValid() ? destCell->column : startCell.column));
    const float distance = ApproxDistance(rows * rows + columns * columns);
    return static_cast<int32_t>(transportglobals::Float("SUBMARINE_UNDER_COEFF") * distance);
}

void UnderWater::PlaceVehicles(const LevelItem& point, NCell offset)
{
    // The offset is in cells, so it is scaled to pixels; the half cell moves the point from the
    // cell's corner to its middle.
    stationVehicle.x = static_cast<float>(pixelX + offset.column * kCellPixels + kHalfCellPixels);
    stationVehicle.y = static_cast<float>(pixelY + offset.row * kCellPixels + kHalfCellPixels);
    destVehicle.x = static_cast<float>(point.pixelX + kHalfCellPixels);
    destVehicle.y = static_cast<float>(point.pixelY + kHalfCellPixels);
}

void UnderWater::Dive(MultiAnimObject& vehicle)
{
    vehicle.Reset();
    AnimPartDesc desc;
    desc.image = Picture("EP01_SUBMARINE_DIVE");
    desc.soundId = "SND_SUBMARINE_DOWN";
    desc.soundFrame1 = 1;
    vehicle.AddPart(counted::ptr<AbstractAnimPart>(new AnimOncePart(desc)));
}

void UnderWater::Surface(MultiAnimObject& vehicle)
{
    vehicle.Reset();
    AnimPartDesc desc;
    desc.image = Picture("EP01_SUBMARINE_DIVE");
    desc.soundId = "SND_SUBMARINE_UP";
    // Counted from the end because the strip runs backwards: with 10 frames the sound sits on
    // frame 8, the mirror of frame 1 in the dive. Without a picture there is no frame to name,
    // hence -1.
    desc.soundFrame1 = desc.image ? FrameTiming::Of(desc.image).count - 2 : -1;
    vehicle.AddPart(counted::ptr<AbstractAnimPart>(new ReverseAnimOncePart(desc)));
}

void UnderWater::Wait(MultiAnimObject& vehicle)
{
    vehicle.Reset();
    AnimPartDesc desc;
    desc.image = Picture("EP01_SUBMARINE_IDLE");
    vehicle.AddPart(counted::ptr<AbstractAnimPart>(new AnimOncePart(desc)));
    // Renamed so that the idle loop's ends are not taken for a trip's.
    vehicle.SetName(kWaiting);
    vehicle.Play();
}

void UnderWater::OnLinkOpened(bool duringPlay)
{
    if (!duringPlay) {
        Wait(stationVehicle);
        return;
    }
    Surface(stationVehicle);
    stationVehicle.SetName(kInit);
    stationVehicle.Play();
    LaunchFlagComet("flag");
}

void UnderWater::Update(int32_t ms)
{
    Building::Update(ms);
    stationVehicle.Update(ms);
    destVehicle.Update(ms);
    // The time under water runs down only in the Normal status, while the vehicles above animate
    // in any status.
    if (status == BuildingStatus::Normal) {
        animateImageRunning = true;
        signals.Update(ms);
    }
}

void UnderWater::Draw(Vela::Graphics* graphics)
{
    LevelItem::Draw(graphics);
    DrawBuildingEffects(graphics);
}

void UnderWater::DrawExtraImages(Vela::Graphics* graphics)
{
    if (status == BuildingStatus::Normal)
        DrawVehicle(graphics, stationVehicle, shaded);
}

// The flag passed in is ignored: the vehicle takes the shading of the item at the destination.
void UnderWater::DrawAtDestination(Vela::Graphics* graphics, bool)
{
    if (status == BuildingStatus::Normal && destItem.IsValid())
        DrawVehicle(graphics, destVehicle, destItem->shaded);
}

// Must not be called again before EndTrip, since the passenger and both vehicles would be
// overwritten. Only the departure vehicle is played here; the other waits, loaded and named, for
// the signal.
void UnderWater::StartTrip(ICarriedUnit* unit, MultiAnimObject& from, MultiAnimObject& to, bool back)
{
    passenger = unit;
    unit->SetDrawn(false);
    Dive(from);
    Surface(to);
    from.SetName(back ? kStartBack : kStart);
    to.SetName(back ? kFinishBack : kFinish);
    from.Play();
}

void UnderWater::TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>&)
{
    StartTrip(unit, stationVehicle, destVehicle, false);
}

void UnderWater::CarryUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>&)
{
    StartTrip(unit, destVehicle, stationVehicle, true);
}

void UnderWater::OnSignal(std::string, std::string signalName)
{
    if (signalName == "pause")
        destVehicle.Play();
    else if (signalName == "pause_back")
        stationVehicle.Play();
}

void UnderWater::EndTrip(bool back)
{
    // The destination cell is read only for a trip out, which therefore needs it set.
    const NCell arrival = back ? startCell : NCell{ destCell->row, destCell->column };
    if (passenger) {
        // Placed before it is drawn again, so that the worker does not show at the cell it left.
        passenger->PlaceAtCell(arrival.row, arrival.column);
        passenger->SetInTransfer(false);
        passenger->SetDrawn(true);
    }
    passenger = nullptr;
    FreeReservations(back);
    Wait(back ? stationVehicle : destVehicle);
}

void UnderWater::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    // A sequence ending (no part) says nothing new: its one part has spoken.
    if (!part.IsValid())
        return;
    if (objectName == kInit) {
        Wait(stationVehicle);
    } else if (objectName == kStart || objectName == kStartBack) {
        const bool back = objectName == kStartBack;
        // Nothing shows at the departure end while the submarine is under.
        (back ? destVehicle : stationVehicle).Reset();
        signals.AddSignal(back ? "pause_back" : "pause", DiveDelay());
        signals.Start();
    } else if (objectName == kFinish || objectName == kFinishBack) {
        EndTrip(objectName == kFinishBack);
    }
}
