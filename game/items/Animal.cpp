/*
 * Takes an animal from landing to exit. Appear plays the entry script, whose end makes it
 * clickable; Kick then fills the bar while Update drains it. Once DrivenOff reports enough kicks,
 * Update starts the leave timer, and OnGenerate completes the item and calls Leave. Leave plays
 * the exit script, whose end posts kAnimalLeft. Throughout, `visible` means standing and
 * clickable, so DrawOverlay shows the flights while it is false.
 */
#include "game/items/Animal.h"

#include "framework/app/FatalError.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/items/ItemWorld.h"
#include "toolkit/events/GameEventIds.h"
#include "toolkit/scripts/XmlEffectAction.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace {

// One picture serves both parts of the bar: row 0 is the background and row 1 the fill.
constexpr const char* kBarImage = "IMG_II_ANIMAL_VER_BAR";
// How far the exit flight carries the animal sideways (board pixels).
constexpr float kFlightDistance = 1224.0f;
// Animals left of this board pixel leave to the left.
constexpr int32_t kScreenMiddle = 512;

} // namespace

Animal::Animal()
{
    kindTag = "ANIMAL";
    progressHidden = true;
    highlightAlphaFactor = 0.33f;
    bornEffect = GetItemWorld().MakeParticle("AnimalBorn", 0.0f, 0.0f);
    kickBar.vertical = true;
    leaveTimer.listener = this;
    leaveTimer.Init(0, 0, kLeaveDelayMs, kLeaveDelayMs);
}

Animal::~Animal() = default;

void Animal::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    hitCount = 0;
    LevelItem::Init(templates, entry);
    // The manager is found through the board and supplies the number of shots and the tooltip id.
    IAnimalsSource* manager = GetItemWorld().GetAnimalsSource(board);
    if (!manager)
        Vela::FatalError("Animal::Init - AnimalsManager is not valid");
    hitsNeeded = manager->GetShots();
    tooltipId = manager->GetTooltipId();
    barOffset = GetPointTemplateAttr("bar_pnt");
    kickBar.backgroundImage = Vela::GetImageById(kBarImage, false);
    kickBar.backgroundRow = 0;
    kickBar.fillImage = kickBar.backgroundImage;
    kickBar.fillRow = 1;
    kickBar.fraction = 0.0f;
    frameSet = 0;
}

void Animal::Kick()
{
    hitCount++;
    // Shots of 0 make the share infinite: the first kick drives it off.
    kickBar.fraction += 1.0f / static_cast<float>(hitsNeeded);
    GetItemWorld().PlaySound("SND_ANIMAL_KICK");
}

void Animal::Update(int32_t ms)
{
    LevelItem::Update(ms);
    MoveBornEffect(ms);
    leaveTimer.Update(ms);
    // This stays true on every update until Leave empties the bar, so the timer is started only
    // when it is not already running. Returning early keeps the full bar from draining meanwhile.
    if (DrivenOff()) {
        if (!leaveTimer.IsRunning())
            leaveTimer.Start();
        return;
    }
    Drain(ms);
}

void Animal::MoveBornEffect(int32_t ms)
{
    if (!bornEffect)
        return;
    bornEffect->SetPosition(static_cast<float>(centerX), static_cast<float>(centerY));
    bornEffect->Update(static_cast<float>(ms));
}

bool Animal::DrivenOff()
{
    if (!(kickBar.fraction >= kLeaveFraction))
        return false;
    visible = false;
    hitCount = 0;
    // Removes any overshoot, including the infinity from zero shots, and keeps the bar above the
    // leave share for the next update.
    kickBar.fraction = 1.0f;
    return true;
}

void Animal::Drain(int32_t ms)
{
    // A step of 50 ms takes off 0.12 * 50 / 1000 = 0.006, and the bar stops at 0.
    kickBar.fraction = std::max(0.0f, kickBar.fraction - decayRate * static_cast<float>(ms) / 1000.0f);
}

void Animal::OnGenerate()
{
    CompleteAction();
    Leave();
}

void Animal::Appear()
{
    // Not clickable until it has landed ("animal_in" stops).
    visible = false;
    effect.Load("animal_in");
    effect.Start();
    if (bornEffect)
        bornEffect->Start();
}

void Animal::Leave()
{
    // Also makes DrivenOff false again, so the updates during the exit flight do not start the
    // leave timer once more.
    kickBar.fraction = 0.0f;
    Vela::VelaImage* leaving = image2 ? image2 : Vela::GetImageById(GetTemplateAttr("image2"), true);
    // If the old cel is 60 wide and the new one 80, the offset moves 10 to the left. This must
    // happen before `image` is replaced, since both sizes are needed.
    if (image && leaving) {
        // The new picture keeps the old one's centre.
        imageOffset.x -= (leaving->GetCelWidth() - image->GetCelWidth()) / 2;
        imageOffset.y -= (leaving->GetCelHeight() - image->GetCelHeight()) / 2;
    }
    image = leaving;
    effect.Load("animal_out");
    // Uses the corrected offset. A left edge at exactly 512 counts as the right half, and the
    // animal flies right.
    const float side = pixelX + imageOffset.x >= kScreenMiddle ? kFlightDistance : -kFlightDistance;
    // Loading the script comes first so that the action can be found, and the values are set
    // before Start. Only x changes, from 0 to the chosen side, so the flight is level.
    auto rotate = effect.GetAction("rotate_out");
    rotate->SetFromValue("x", 0.0f);
    rotate->SetToValue("x", side);
    rotate->SetFromValue("y", 0.0f);
    rotate->SetToValue("y", 0.0f);
    PostEvent(GameEventId::kAnimalLeaving, 0);
    GetItemWorld().PlaySound("SND_ANIMAL_OUT");
    effect.Start();
}

void Animal::SetFrameSet(int32_t set)
{
    frameSet = set;
    // frameSet keeps the requested value, while frameSequence is the row really drawn. Without an
    // image the row count is 0, so row 0 is chosen.
    const int32_t rows = image ? image->GetRows() : 0;
    frameSequence = set >= 0 && set < rows ? set : 0;
}

void Animal::OnXmlEffectEvent(std::string effectName, std::string event, std::string)
{
    if (event != "stop")
        return;
    // The end of the entry makes the animal clickable; the end of the exit leaves it hidden and
    // only posts the event.
    if (effectName == "animal_in")
        visible = true;
    else if (effectName == "animal_out")
        PostEvent(GameEventId::kAnimalLeft, 0);
}

bool Animal::HitTest(int32_t x, int32_t y) const
{
    return visible && LevelItem::HitTest(x, y);
}

void Animal::Draw(Vela::Graphics* graphics)
{
    if (bornEffect)
        bornEffect->Render(graphics);
    if (visible)
        LevelItem::Draw(graphics);
    // Drawn even when the animal is not visible, so the full bar can still be seen during the
    // leave delay.
    DrawProgress(graphics, 0.0f);
}

void Animal::DrawOverlay(Vela::Graphics* graphics)
{
    // The second branch also covers the short wait between the last kick and Leave, when `visible`
    // is already false.
    if (visible)
        DrawProgress(graphics, 0.0f);
    else
        DrawFlight(graphics);
}

// While the animal flies it is not "visible" (it cannot be clicked), yet the
// flight must show: the picture follows the script's offset, turn, scale
// and alpha.
void Animal::DrawFlight(Vela::Graphics* graphics)
{
    if (!image)
        return;
    graphics->PushState();
    if (shaded)
        ApplyShade(graphics);
    // Clamped before the cast so that a script value outside 0 to 255 never reaches the graphics.
    graphics->SetAlpha(static_cast<int32_t>(std::clamp(effect.params.alpha, 0.0f, 255.0f)));
    // Cels are counted row by row: with 4 columns, row 1 and frame 2 give cel 6.
    DrawCelThroughEffect(graphics, image, image->GetCols() * frameSequence + frame, effect.params, true);
    graphics->PopState();
}

void Animal::DrawProgress(Vela::Graphics* graphics, float)
{
    // Placed from the item's own position without the script's offset, so the bar stays put while
    // the picture flies.
    kickBar.Draw(static_cast<float>(pixelX + barOffset.x), static_cast<float>(pixelY + barOffset.y), graphics);
}

void Animal::CompleteAction()
{
    LevelItem::CompleteAction();
}

Vela::TooltipText Animal::GetTooltip(bool)
{
    // The argument is ignored and false is passed on; the background is set afterwards so that it
    // overrides the base's choice.
    Vela::TooltipText tip = LevelItem::GetTooltip(false);
    tip.backgroundIndex = 0;
    return tip;
}

std::wstring Animal::GetTitle()
{
    // An empty id means that the manager named no tooltip, and the item's ordinary title is used.
    return tooltipId.empty() ? LevelItem::GetTitle() : Vela::GetStringById(tooltipId);
}
