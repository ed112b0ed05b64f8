/*
 * Drives the octopus through three named sequences on one animator: "anim_show", then a looping
 * "anim_normal", then "anim_hide". OnPartFinished moves from the first to the second, while Update
 * starts the last through Leave once the animal is driven off. The gone flag then stops the sprite
 * from being drawn and lets the left event go out once.
 */
#include "game/items/Octopus.h"

#include "framework/resources/ResourceAccess.h"
#include "game/items/ItemWorld.h"
#include "toolkit/anim/AnimOncePart.h"
#include "toolkit/anim/CycledAnimPart.h"
#include "toolkit/anim/ReverseAnimOncePart.h"
#include "toolkit/events/GameEventIds.h"

namespace {

constexpr const char* kSwimImage = "EP02_OCTOPUSS_SWIM";
constexpr const char* kStayImage = "EP02_OCTOPUSS";
constexpr int kOutSoundFrame = 5;

} // namespace

Octopus::Octopus() : animator(new MultiAnimObject())
{
    animator->Reset();
    // The animator reports finished parts to this object; without the listener the show sequence
    // would never hand over to the loop.
    animator->listener = this;
}

Octopus::~Octopus() = default;

void Octopus::Play(const std::string& name, const counted::ptr<AbstractAnimPart>& part)
{
    // The reset comes first so that the new part does not join the sequence played before.
    animator->Reset();
    animator->SetName(name);
    animator->AddPart(part);
    animator->Play();
}

void Octopus::Update(int32_t ms)
{
    LevelItem::Update(ms);
    animator->Update(ms);
    MoveBornEffect(ms);
    animator->x = static_cast<float>(centerX);
    animator->y = static_cast<float>(centerY);
    if (DrivenOff()) {
        CompleteAction();
        Leave();
        // Returning here skips Drain in the update that drives the octopus off.
        return;
    }
    Drain(ms);
}

// Clickable at once: the visible flag stays as it is.
void Octopus::Appear()
{
    if (bornEffect)
        bornEffect->Start();
    Play("anim_show", counted::ptr<AbstractAnimPart>(new AnimOncePart(Vela::GetImageById(kSwimImage, true), 0)));
}

void Octopus::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    if (!part.IsValid())
        return;
    if (objectName == "anim_show") {
        Play("anim_normal",
             counted::ptr<AbstractAnimPart>(new CycledAnimPart(Vela::GetImageById(kStayImage, true), 0)));
    } else if (objectName == "anim_hide" && !gone) {
        // The sequence would start over: the octopus stays out of sight until
        // the manager takes it off the board.
        gone = true;
        PostEvent(GameEventId::kAnimalLeft, 0);
    }
}

void Octopus::Leave()
{
    AnimPartDesc hide;
    hide.image = Vela::GetImageById(kSwimImage, true);
    hide.soundId = "SND_ANIMAL_OUT";
    hide.soundFrame1 = kOutSoundFrame;
    hide.soundFrame2 = -1;
    // Hiding plays the swim picture in reverse, so the animal sinks the way it rose.
    Play("anim_hide", counted::ptr<AbstractAnimPart>(new ReverseAnimOncePart(hide)));
    kickBar.fraction = 0.0f;
    PostEvent(GameEventId::kAnimalLeaving, 0);
}

void Octopus::SetFrameSet(int32_t set)
{
    frameSet = set;
    if (AbstractAnimPart* part = animator->GetCurrentPart())
        part->row = set;
    animator->row = set;
}

void Octopus::Draw(Vela::Graphics* graphics)
{
    if (bornEffect)
        bornEffect->Render(graphics);
    // Play brings in a new part that has not been given the chosen row, so the row is set again
    // before each draw.
    if (AbstractAnimPart* part = animator->GetCurrentPart())
        part->row = frameSet;
    animator->row = frameSet;
    if (!gone)
        animator->Draw(graphics);
    DrawProgress(graphics, 0.0f);
}

void Octopus::DrawOverlay(Vela::Graphics* graphics)
{
    if (visible)
        DrawProgress(graphics, 0.0f);
}
