/*
 * Turns a two-ended passage into a climb: Carry works out the direction and the run of cels and
 * hands the worker to the mover, and Draw lets the mover paint its workers over the ladder's
 * picture.
 */
#include "game/items/Ladder.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/board/BoardCell.h"
#include "game/items/transport/TransportGlobals.h"

#include <algorithm>

Ladder::Ladder()
{
    kindTag = "LADDER";
}

Ladder::~Ladder() = default;

int32_t Ladder::ClimbFrameCount()
{
    Vela::VelaImage* climbing = Vela::GetImageById("IMG_SH_PERS_ON_LADDER", false);
    // Without the picture the count is still 1, so Carry's last cel is 0 and not -1.
    return climbing ? std::max(1, climbing->GetAnimInfo().frameCount) : 1;
}

Vela::TooltipText Ladder::GetTooltip(bool forClick)
{
    if (!completed && !active)
        return LevelItem::GetTooltip(forClick);
    return accessible ? Vela::TooltipText {} : LevelItem::GetTooltip(forClick);
}

void Ladder::Draw(Vela::Graphics* graphics)
{
    LevelItem::Draw(graphics);
    mover.DrawUnits(graphics);
}

void Ladder::MarkEnd(BoardCell& end)
{
    MarkLinkEndKinds(end);
}

void Ladder::Carry(ICarriedUnit* unit, const counted::ptr<BoardCell>& from, const counted::ptr<BoardCell>& to)
{
    int32_t direction = 4;
    if (IsSubtype("left"))
        direction = 5;
    else if (IsSubtype("right"))
        direction = 3;
    mover.SetSpeedCoeff(transportglobals::Coefficient("ON_LADDER_COEFF"));
    const int32_t last = ClimbFrameCount() - 1;
    // A smaller row is higher up. With 8 cels a climb plays 0 to 7 and a descent 7 to 0.
    const bool up = to->row < from->row;
    const int32_t startFrame = up ? 0 : last;
    const int32_t endFrame = up ? last : 0;
    mover.AddLadder(unit, from, to, direction, endFrame, startFrame);
}
