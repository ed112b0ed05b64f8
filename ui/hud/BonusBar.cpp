/*
 * Turns the state of a polled slot into a fading bar. Each update compares the slot with what was
 * last seen, starts a fade on a change and steps the scheduler, whose tweens write alpha. The draw
 * then reads alpha and moves the shown value on, so the fill advances per visible draw rather than
 * per update. Init creates both fade tracks and must run before a fade can start.
 */
#include "ui/hud/BonusBar.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace Vela {

namespace {
// Kinds 4 and 5 swap their cels on the icon sheet.
constexpr int32_t kIconCels[] = { 0, 1, 2, 4, 3 };
} // namespace

BonusBar::BonusBar(const std::string& imageId) : image(GetImageById(imageId, false))
{
    clip = false;
    mouseVisible = false;
}

BonusBar::~BonusBar() = default;

void BonusBar::Init()
{
    alpha = 0;
    look = kNoLook;
    icon = nullptr;
    iconCel = 0;
    // Init drops any bound slot, so the owner has to bind it afterwards.
    slot = nullptr;
    Resize(0, 0, image ? image->GetCelWidth() : 0, image ? image->GetCelHeight() : 0);
    value = SmoothedValue {};
    lastActive = lastShown = hiding = false;
    scheduler.Clear();
    show.emplace("show", 1000, 0, 1);
    show->AddTarget(&alpha, 1);
    hide.emplace("hide", 500, 0, 1);
    hide->AddTarget(&alpha, 0);
}

void BonusBar::SetKind(int32_t newKind)
{
    // FollowSlot calls this on nearly every update; the early return keeps the image lookup to
    // real changes.
    if (newKind == kind)
        return;
    kind = newKind;
    if (kind == 0) {
        icon = nullptr;
    } else if (kind >= 1 && kind <= 5) {
        icon = GetImageById("IMG_SH_BONUS", false);
        iconCel = kIconCels[kind - 1];
    }
}

void BonusBar::Reset()
{
    value.Reset();
    alpha = 1;
    scheduler.RemoveAllTweens();
    hiding = false;
}

// Both fades write alpha, so the running one is removed before the other starts.
void BonusBar::Restart(TweenTrack& track)
{
    scheduler.RemoveAllTweens();
    scheduler.AddTween(track);
}

void BonusBar::FollowSlot()
{
    const bool active = slot->IsActive();
    if (active != lastActive && active && alpha < 1 && show) {
        hiding = false;
        Restart(*show);
    }
    lastActive = active;
    const bool shownNow = slot->GetKind() != 0 && slot->GetRatio() > 0;
    // The fade-out starts from full alpha even when the fade-in had not finished.
    if (shownNow != lastShown && !shownNow && hide) {
        alpha = 1;
        Restart(*hide);
        hiding = true;
    }
    lastShown = shownNow;
    // A freed slot reports kind 0, which would clear the icon while it is still fading out.
    if (!hiding)
        SetKind(slot->GetKind());
    value.target = std::clamp(slot->GetRatio(), 0.0f, 1.0f);
    scheduler.Step(kUpdateStepMs);
    if (alpha <= 0)
        hiding = false;
}

void BonusBar::Update()
{
    Widget::Update();
    if (slot)
        FollowSlot();
    if (redrawEachTick)
        MarkDirty();
}

void BonusBar::Draw(Graphics* graphics)
{
    // An idle look makes the bar fully opaque, whatever the fades left in alpha.
    const float drawnAlpha = look != kNoLook ? 1.0f : alpha;
    if (drawnAlpha <= 0)
        return;
    graphics->PushState();
    graphics->SetColor(Color(255, 255, 255, 255));
    if (drawnAlpha < 1) {
        graphics->SetAlpha(static_cast<int>(drawnAlpha * 255));
        graphics->SetTintImages(true);
    }
    value.ApproachTarget();
    if (image && image->GetCols() > 0)
        DrawOver(graphics);
    graphics->PopState();
}

void BonusBar::DrawOver(Graphics* graphics)
{
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    const int cols = image->GetCols();
    graphics->DrawImageCell(image, 0, 0, 0);
    if (value.shown > 0) {
        // Adding 0.5 rounds to the nearest pixel: a cel 114 high at 0.3 gives 100 * 0.3 + 0.5, so
        // 30 rows from y 77 down to 107.
        const int fill = static_cast<int>(static_cast<float>(celHeight - 2 * kFrameMargin) * value.shown + 0.5f);
        const Rect part(0, celHeight - kFrameMargin - fill, celWidth, fill);
        // Source and target are the same rectangle, so the fill is cut off and not squeezed.
        graphics->DrawImageCell(image, part, part, kFillCel % cols, kFillCel / cols);
    }
    if (icon && value.shown > 0)
        DrawIcon(graphics);
    else if (look != kNoLook)
        graphics->DrawImageCell(image, Rect(0, 0, celWidth, celHeight), look);
    else if (icon && hiding)
        DrawIcon(graphics);
}

void BonusBar::DrawIcon(Graphics* graphics)
{
    const int left = (image->GetCelWidth() - icon->GetCelWidth()) / 2;
    const int top = (image->GetCelHeight() - icon->GetCelHeight()) / 2;
    graphics->DrawImageCell(icon, left, top, iconCel);
}

} // namespace Vela
