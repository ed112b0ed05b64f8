/*
 * Runs a road guard that is shown as a sequence of animation parts. Init builds the idle sequence
 * and registers the guard as the figure's listener; a callback without a part makes OnPartFinished
 * build the next sequence, so the idle goes on with a fresh random count. Release sets leaving,
 * which ends that rebuilding. From there the end of a monk's walk part, or a barbarian's alpha
 * reaching 0 in Update, leads to Leave, which completes the item and queues its removal.
 */
#include "game/items/Guard.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/items/ItemWorld.h"
#include "toolkit/anim/AnimOncePart.h"
#include "toolkit/anim/FrameTiming.h"
#include "ui/graphics/Graphics.h"

namespace {

const char* const kMonkWalkImage = "EP01_MONK_WALK";
const char* const kMonkWalkName = "monk_last_anim";

} // namespace

Guard::Guard()
{
    subKind = "BARBARIAN";
}

Guard::~Guard() = default;

void Guard::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    IdolGuard::Init(templates, entry);
    figureOn = true;
    leaving = false;
    figure.x = static_cast<float>(GetImageCentreX());
    figure.y = static_cast<float>(GetImageCentreY());
    // The repetition comes from OnPartFinished rebuilding the sequence, which a looping figure
    // would not need or trigger with a new count.
    figure.loop = false;
    BuildIdleAnimation();
    figure.listener = this;
}

void Guard::BuildIdleAnimation()
{
    figure.Reset();
    figure.SetName("");
    if (IsMonk() || IsBarbarian()) {
        counted::ptr<AbstractAnimPart> idle(new AnimOncePart(image, frameSequence));
        const int32_t repeats = Vela::RandInt(kIdleRepeatsMin, kIdleRepeatsMax);
        for (int32_t i = 0; i < repeats; i++)
            figure.AddPart(idle);
        if (!extraImages.empty())
            figure.AddPart(counted::ptr<AbstractAnimPart>(new AnimOncePart(extraImages.front(), frameSequence)));
    }
    figure.Play();
}

void Guard::Update(int32_t ms)
{
    // The base steps the fade and clears fading once alpha reaches 0, so the test below sees a
    // finished fade within the same update.
    IdolGuard::Update(ms);
    // A barbarian has no walk of its own: it fades where it stands.
    if (leaving && IsBarbarian() && !fading && alpha <= 0.0f)
        Leave();
}

void Guard::UpdateVisuals(int32_t ms)
{
    LevelItem::UpdateVisuals(ms);
    if (figureOn)
        figure.Update(ms);
}

void Guard::CompleteAction()
{
    // Bypasses IdolGuard's version on purpose: that one also queues the removal, which Leave does
    // here.
    LevelItem::CompleteAction();
}

void Guard::Release()
{
    // Paid once: the guard is on its way and takes no second payment.
    if (leaving)
        return;
    IdolGuard::Release();
    if (IsMonk()) {
        GetItemWorld().PlaySound("SND_MONK");
        StartMonkWalk();
        leaving = true;
    } else if (IsBarbarian()) {
        StartFade(kLeaveFadeMs);
        // IdolGuard::Update steps the tweens only while this flag is set; without it alpha would
        // stay at 1 and the guard would never leave.
        fading = true;
        leaving = true;
    }
}

void Guard::StartMonkWalk()
{
    figure.Reset();
    figure.SetName(kMonkWalkName);
    figure.AddPart(counted::ptr<AbstractAnimPart>(new AnimOncePart(Vela::GetImageById(kMonkWalkImage, false), 0)));
    figure.Play();
}

// Completed and taken off the board: its cells open with the removal.
void Guard::Leave()
{
    // Update can ask again while alpha stays at 0, so a completed guard is not queued twice.
    if (completed)
        return;
    CompleteAction();
    GetItemWorld().QueueItemRemoval(board, this);
}

void Guard::OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part)
{
    if (!part.IsValid()) {
        if (!leaving)
            BuildIdleAnimation();
        return;
    }
    // The figure's name tells the walk from the idle, which plays under an empty name.
    if (IsMonk() && objectName == kMonkWalkName)
        Leave();
}

void Guard::Draw(Vela::Graphics* graphics)
{
    if (!image)
        return;
    graphics->PushState();
    figure.colour = shaded ? BoardShade() : Vela::Color(255, 255, 255, 255);
    if (alpha < 1.0f)
        DrawFading(graphics);
    else
        figure.Draw(graphics);
    graphics->PopState();
}

void Guard::DrawFading(Vela::Graphics* graphics)
{
    AbstractAnimPart* part = figure.GetCurrentPart();
    if (!part || !part->image || alpha <= 0.0f)
        return;
    // Rows follow one another in the cel numbering: frame 3 of row 2 with an explicitCount of 8 is
    // cel 3 + 8 * 2 = 19.
    const int32_t cel = part->GetFrame() + FrameTiming::Of(part->image).explicitCount * part->row;
    graphics->SetTintImages(true);
    graphics->SetColor(figure.colour);
    graphics->SetAlpha(static_cast<int32_t>(static_cast<float>(part->GetAlpha()) * alpha));
    frametest::DrawCell(graphics, part->image, cel, figure.x, figure.y);
}
