/*
 * Runs a tooltip as a small state machine driven by tween completions. A show request stores text
 * and position, then either starts at once or waits while the old box fades out. Update steps the
 * scheduler, whose OnComplete calls move the state on, so fades and the stay end only while the
 * owner keeps calling it. The text is laid out into an off-screen image when a show starts, and
 * Draw blends that image with the current alpha.
 */
#include "ui/hud/Tooltip.h"

#include "engine/graphics/KGraphic.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"
#include "ui/hud/PopupPlacement.h"
#include "ui/hud/TextMeasure.h"

#include <algorithm>

namespace Vela {

namespace {
constexpr int kBoxMargin = 40;
constexpr int kPointGap = 16;
} // namespace

Tooltip::Tooltip()
    : fadeIn("fade_in", 100, 0, 1), fadeOut("fade_out", 100, 0, 1), stay("stay", 4000, 0, 1)
{
    // The tracks write straight into alpha and timer through these addresses, so the object must
    // stay where it is.
    fadeIn.AddTarget(&alpha, 255);
    fadeOut.AddTarget(&alpha, 0);
    stay.AddTarget(&timer, 4000);
    scheduler.AddListener(this);
}

Tooltip::~Tooltip() = default;

void Tooltip::TakeText(int index, const std::wstring& newText)
{
    // The text changes at once, but the box image keeps its old pixels until the next Render, so
    // an old tooltip can fade out while the new text waits.
    backgroundIndex = index;
    text = PreparePopupText(newText);
}

void Tooltip::Measure(int& width, int& height) const
{
    if (!font) {
        width = height = 0;
        return;
    }
    width = PopupTextWidth(font, text) + kBoxMargin;
    height = PopupTextHeight(font, text, width + kPopupWrapSlack) + kBoxMargin;
}

void Tooltip::ShowOverRect(const Rect& rect, int index, const std::wstring& newText)
{
    if (newText.empty()) {
        Hide();
        return;
    }
    TakeText(index, newText);
    int w = 0, h = 0;
    Measure(w, h);
    const int left = KeepAcross(rect.x - w / 2, w, rightLimit);
    int top = rect.y - rect.height - h;
    // With rect.y 50, half-height 20 and h 60 the top would be -30, so at limit 0 the box goes to
    // 70 instead.
    if (top < topLimit)
        top = rect.y + rect.height;
    pendingX = left;
    pendingY = top;
    SetState(kFadingIn);
}

void Tooltip::ShowAt(int x, int y, int index, const std::wstring& newText)
{
    TakeText(index, newText);
    int w = 0, h = 0;
    Measure(w, h);
    int top = y - h - kPointGap;
    // The flip comes first and the bottom limit is applied to its result: y = 50 and h = 60 give
    // -26, hence 66.
    if (top < topLimit)
        top = y + kPointGap;
    pendingX = KeepAcross(x - w / 2, w, rightLimit);
    pendingY = KeepAbove(top, h, bottomLimit);
    SetState(kFadingIn);
}

void Tooltip::Hide()
{
    SetState(kFadingOut);
}

void Tooltip::Clear()
{
    // Removing the tracks sends no OnComplete, and this object stays registered as a listener, so
    // a later show still gets its events.
    scheduler.RemoveAllTweens();
    alpha = 0;
    timer = 0;
    state = kHidden;
    pendingState = kHidden;
}

void Tooltip::SetState(int32_t requested)
{
    timer = 0;
    if (requested == kFadingIn)
        RequestShow();
    else if (requested == kFadingOut)
        RequestHide();
    else
        pendingState = requested;
}

void Tooltip::StartFadeOut(TweenTrack& running, int32_t after)
{
    // The running track goes first, or it would keep writing its value and complete later.
    // AddTween takes the present alpha as the start, so a fade-in cut at 120 fades from 120 to 0.
    scheduler.RemoveTween(running);
    scheduler.AddTween(fadeOut);
    state = kFadingOut;
    pendingState = after;
}

void Tooltip::RequestShow()
{
    switch (state) {
    case kNone:
    case kHidden:
        scheduler.AddTween(fadeIn);
        state = kFadingIn;
        // The position is taken over only now, so a box that was still fading out did not jump.
        shownX = pendingX;
        shownY = pendingY;
        pendingState = kShown;
        Render();
        break;
    case kFadingIn:
        StartFadeOut(fadeIn, kFadingIn);
        break;
    case kShown:
        StartFadeOut(stay, kFadingIn);
        break;
    default: // fading out already: the show follows it
        pendingState = kFadingIn;
        break;
    }
}

void Tooltip::RequestHide()
{
    switch (state) {
    case kFadingIn:
        StartFadeOut(fadeIn, kHidden);
        break;
    case kShown:
        StartFadeOut(stay, kHidden);
        break;
    case kFadingOut:
        // Drops a show queued behind this fade.
        pendingState = kHidden;
        break;
    default:
        state = kHidden;
        pendingState = kHidden;
        break;
    }
}

void Tooltip::OnComplete(TweenTrack&)
{
    // One track runs at a time, so the state alone tells which one finished.
    switch (state) {
    case kFadingOut:
        alpha = 0;
        // Must be hidden before the queued request runs: RequestShow would otherwise see a
        // fade-out and merely queue itself again.
        state = kHidden;
        SetState(pendingState);
        break;
    case kFadingIn:
        alpha = 255;
        state = kShown;
        scheduler.AddTween(stay);
        break;
    case kShown:
        SetState(kFadingOut);
        break;
    default:
        break;
    }
}

void Tooltip::Update(int elapsedMilliseconds)
{
    scheduler.Step(elapsedMilliseconds);
}

void Tooltip::RecreateImage()
{
    boxImage = std::make_unique<VelaImage>(false, true);
    boxImage->Resize(kImageWidth, kImageHeight);
}

void Tooltip::Render()
{
    // Every show renders the box: a render target made anew each time cost
    // more than all the rest of a click on the board.
    const bool fresh = !boxImage || boxImage->IsLost();
    if (fresh)
        RecreateImage();
    if (!font || text.empty()) {
        // A zero size makes Draw skip the box.
        boxWidth = boxHeight = 0;
        return;
    }
    RenderBox(boxImage.get(), fresh);
}

void Tooltip::RenderBox(VelaImage* image, bool fresh)
{
    const int w = PopupTextWidth(font, text);
    const int h = PopupTextHeight(font, text, w + kPopupWrapSlack);
    boxWidth = w + kBoxMargin;
    boxHeight = h + kBoxMargin;
    if (fresh) {
        Graphics target(image, true, true);
        DrawBox(target, w, h);
    } else {
        // The render target stays; only its pixels go.
        if (KGraphic* picture = VelaEnginePicture::GraphicOf(image))
            picture->clearRenderTarget();
        Graphics target(image);
        target.SetClipRect(Rect(0, 0, image->GetWidth(), image->GetHeight()));
        DrawBox(target, w, h);
    }
    Graphics::EndRenderTarget();
}

void Tooltip::DrawBox(Graphics& target, int textWidth, int textHeight)
{
    // Any index but the warning one takes the plain background: there
    // are only two.
    if (VelaImage* background = backgrounds[backgroundIndex == 1 ? 1 : 0])
        target.DrawImageBox(Rect(0, 0, boxWidth, boxHeight), background);
    target.SetFont(font);
    target.SetColorCodes(true);
    // The margin is shared evenly, so the text sits in the middle of the paper.
    target.DrawWrappedText(Rect(kBoxMargin / 2, kBoxMargin / 2, textWidth, textHeight), text, -1,
                           Graphics::kJustifyLeft, true);
}

void Tooltip::Draw(Graphics* graphics)
{
    if (boxWidth <= 0 || boxHeight <= 0 || !boxImage || text.empty())
        return;
    if (boxImage->IsLost())
        Render();
    graphics->PushState();
    graphics->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha), 0, 255)));
    graphics->SetTintImages(true);
    graphics->DrawImage(boxImage.get(), shownX, shownY, Rect(0, 0, boxWidth, boxHeight));
    graphics->PopState();
}

} // namespace Vela
