/*
 * Draws one level's mark on the episode map, tests the mouse against it and decides whether a
 * bonus level is still blocked. The constructor fixes the hit box once from the check picture's
 * cell size. SetState picks the cel that Draw paints and UpdateBlink consults, while IsBlocked
 * reads the current profile afresh on each call.
 */
#include "game/frontend/flow/Dot.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/graphics/Graphics.h"

#include <numeric>
#include <vector>

namespace {
// The check mark is drawn left of and below the point it belongs to.
constexpr int kShiftX = 28;
constexpr int kShiftY = 48;
constexpr int kChecksLeft = 29;
constexpr int kRingLeft = 7;
constexpr int kRingTop = 15;
constexpr int kAllExpert = 40;
} // namespace

Dot::Dot(int index, int pointX, int pointY)
    : x(pointX - kShiftX), y(pointY - kShiftY),
      selectionImage(Vela::GetImageById("IMAGE_II_SEL_SMALL", true)),
      checksImage(Vela::GetImageById("IMAGE_MAP_CHECKS", true)), index(index)
{
    // The hit box starts at the mark's corner (x, y) and is sized apart from the picture: 19
    // narrower and 10 taller than a cell.
    hitWidth = checksImage->GetCelWidth() - 19;
    hitHeight = checksImage->GetCelHeight() + 10;
    halfWidth = hitWidth / 2;
    halfHeight = hitHeight / 2;
    centreX = x + halfWidth;
    centreY = y + halfHeight;
    halfWidthSquared = halfWidth * halfWidth;
    halfHeightSquared = halfHeight * halfHeight;
}

void Dot::UpdateBlink(int dtMs)
{
    // An unplayed mark does not pulse even when it is selected.
    blink.Update(dtMs, selected && cel != kCelUnplayed);
}

void Dot::Draw(Vela::Graphics* graphics)
{
    if (!visible)
        return;
    graphics->DrawImageCell(checksImage, x - kChecksLeft, y, cel);
    if (blink.IsVisible()) {
        blink.BeginDraw(graphics);
        // The pulse is the same cell drawn again, tinted, over the plain one. The former tint flag
        // is put back so that later drawing is not affected.
        const bool tinted = graphics->GetTintImages();
        graphics->SetTintImages(true);
        graphics->DrawImageCell(checksImage, x - kChecksLeft, y, cel);
        graphics->SetTintImages(tinted);
        blink.EndDraw(graphics);
    }
    if (hovered)
        graphics->DrawImageCell(selectionImage, x - kRingLeft, y + kRingTop, selectionCel);
}

void Dot::SetState(int state, bool relaxed, bool blocked)
{
    if (state == 0)
        cel = kCelUnplayed;
    else if (state == 1)
        cel = relaxed ? kCelRelaxed : kCelCompleted;
    else if (state == 2)
        cel = relaxed ? kCelRelaxed : kCelExpert;
    // Tested last, so blocked wins over whatever the state chose.
    if (blocked)
        cel = kCelBlocked;
}

bool Dot::IsBonusBlocked(int index, int expertLevels, int openedLevels)
{
    if (index < kFirstBonusIndex)
        return false;
    // With 40 expert levels, index 40 is free at 40 opened levels, but index 41 stays blocked
    // until 41 are opened.
    return !(expertLevels >= kAllExpert && openedLevels >= index);
}

bool Dot::IsBlocked() const
{
    const ProfileManager* profiles = CurrentProfiles();
    if (!profiles)
        return index >= kFirstBonusIndex;
    std::vector<int> experts;
    profiles->GetCompletedPerEpisode(experts);
    return IsBonusBlocked(index, std::accumulate(experts.begin(), experts.end(), 0),
                          profiles->GetOpenedLevelsCount());
}

bool Dot::Hits(int px, int py) const
{
    const int dx = px - centreX;
    const int dy = py - centreY;
    // Comparing squares avoids taking absolute values; a point exactly half a width or height away
    // is already outside.
    return visible && dx * dx < halfWidthSquared && dy * dy < halfHeightSquared;
}
