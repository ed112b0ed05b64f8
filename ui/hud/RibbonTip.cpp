/*
 * Lays a text out on a ribbon, renders it and carries it through timed phases. Show resets the
 * state, then runs Layout before MakeTracks, because the sliding kind aims its tween from the
 * position Layout stored. Each finished track reaches OnComplete, which starts the next one until
 * the ribbon is no longer alive. The tweens write alpha, scale and the animated position; Update
 * copies that position to the drawn one, which Draw uses.
 */
#include "ui/hud/RibbonTip.h"

#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"
#include "ui/hud/PopupPlacement.h"
#include "ui/hud/TextMeasure.h"

#include <algorithm>

namespace Vela {

namespace {
constexpr int kEndGap = 5;      // between the text's end and the right image
constexpr int kTextLeft = 36;   // the text's left edge on the ribbon
constexpr int kExtraHeight = 40;
constexpr float kSlideDown = 60;

// An even size has a whole half, so centring adds no half pixel: 301 becomes 302, with 151 on
// either side.
float RoundUpToEven(int value)
{
    return static_cast<float>(value % 2 != 0 ? value + 1 : value);
}
} // namespace

RibbonTip::RibbonTip()
{
    scheduler.AddListener(this);
    leftImage = GetImageById("IMAGE_II_RIBBON_TEXT_LEFT", false);
    rightImage = GetImageById("IMAGE_II_RIBBON_TEXT_RIGHT", false);
}

RibbonTip::~RibbonTip() = default;

// The font must be set before this call, as the layout measures with it. The right-aligned flag is
// cleared here, so an owner sets it afterwards and it counts from the next layout.
void RibbonTip::Show(int newKind, float x, float y, bool isDirect, const std::wstring& newText)
{
    direct = isDirect;
    centred = true;
    isStatic = false;
    alive = true;
    rightAligned = false;
    // The scheduler is emptied before the resets below destroy the tracks it was given.
    scheduler.RemoveAllTweens();
    wait.reset();
    fadeIn.reset();
    fadeOut.reset();
    stay.reset();
    kind = newKind;
    // Without centring, the anchor is the ribbon's left edge at half its height.
    if (kind == 2)
        centred = false;
    Layout(static_cast<int>(x), static_cast<int>(y), newText);
    MakeTracks();
    // Kinds 0 and 2 render at once, which makes the image; kind 1 shows it
    // blank while it waits.
    if (!direct && kind != 0 && kind != 2)
        RecreateImage();
    if (kind == 0) {
        if (!direct)
            Render(nullptr);
        return;
    }
    if (kind == 1) {
        phase = kWaiting;
        timer = 0;
        Begin(wait);
    } else if (kind == 2) {
        Render(nullptr);
        timer = 0;
        phase = kFadingIn;
        Begin(fadeIn);
    }
}

// The wait and stay tracks move only the timer, which nothing here reads; they serve as clocks
// whose end triggers the next phase.
void RibbonTip::MakeTracks()
{
    if (kind == 0) {
        isStatic = true;
    } else if (kind == 1) {
        timer = 0;
        wait.emplace("wait", 1000, 0, 1);
        wait->AddTarget(&timer, 100);
        fadeIn.emplace("fade_in", 300, 0, 1);
        fadeIn->AddTarget(&alpha, 255);
        fadeIn->AddTarget(&scale, 1);
        fadeOut.emplace("fade_out", 500, 0, 1);
        fadeOut->AddTarget(&alpha, 0);
        stay.emplace("stay", 4000, 0, 1);
        stay->AddTarget(&timer, 4000);
    } else if (kind == 2) {
        timer = 0;
        scale = 1;
        alpha = 0;
        fadeIn.emplace("fade_in", 300, 1, 1);
        fadeIn->AddTarget(&alpha, 255);
        // The end point is fixed now, from the position just laid out: an anchor at y 100 slides
        // to 160.
        fadeIn->AddTarget(&animatedY, animatedY + kSlideDown);
        fadeOut.emplace("fade_out", 500, 0, 1);
        fadeOut->AddTarget(&alpha, 0);
        stay.emplace("stay", 3000, 0, 1);
        stay->AddTarget(&timer, 3000);
    }
}

void RibbonTip::Begin(std::optional<TweenTrack>& track)
{
    if (track)
        scheduler.AddTween(*track);
}

// Only one track runs at a time, so the phase alone tells which one has ended.
void RibbonTip::OnComplete(TweenTrack&)
{
    switch (phase) {
    case kWaiting:
        timer = 0;
        phase = kFadingIn;
        // Kind 1 has had a blank image until now; the text must be in it before the fade-in shows
        // it.
        Render(nullptr);
        Begin(fadeIn);
        break;
    case kFadingIn:
        alpha = 255;
        timer = 0;
        phase = kStaying;
        Begin(stay);
        break;
    case kStaying:
        timer = 0;
        phase = kFadingOut;
        Begin(fadeOut);
        break;
    case kFadingOut:
        alpha = 0;
        timer = 0;
        phase = kIdle;
        scheduler.RemoveAllTweens();
        // From here on Update and Draw return at once, and the owner can see that the ribbon is
        // finished.
        alive = false;
        break;
    default:
        break;
    }
}

void RibbonTip::SetText(const std::wstring& newText)
{
    // The stored text is already prepared, so the new one is prepared too before comparing; raw
    // text could differ each time and force a needless render.
    if (PreparePopupText(newText) == text)
        return;
    Layout(anchorX, anchorY, newText);
    if (!direct)
        Render(nullptr);
}

// Turns the anchor into the reference point that drawing uses: the middle, the right edge or the
// left edge of the box, depending on the flags, and half its height. With x 1000, a centred box
// 200 wide and a right limit of 1024, left goes from 900 to 824 and the reference point becomes
// 924.
void RibbonTip::Layout(int x, int y, const std::wstring& newText)
{
    text = PreparePopupText(newText);
    anchorX = x;
    anchorY = y;
    textWidth = PopupTextWidth(font, text);
    textHeight = PopupTextHeight(font, text, textWidth + kPopupWrapSlack);
    const int w = textWidth + kEndGap + (rightImage ? rightImage->GetWidth() : 0);
    const int h = textHeight + kExtraHeight;
    float px = 0, py = 0;
    if (centred && !rightAligned) {
        int left = x - w / 2, top = y - h / 2;
        Place(left, top, w, h);
        px = static_cast<float>(left) + static_cast<float>(w) / 2;
        py = static_cast<float>(top) + static_cast<float>(h) / 2;
    } else if (centred) {
        int left = x - w, top = y - h / 2;
        Place(left, top, w, h);
        px = static_cast<float>(left + w);
        py = static_cast<float>(top) + static_cast<float>(h) / 2;
    } else if (kind == 2) {
        // Kind 2 keeps its exact anchor; the screen limits are not applied to it.
        px = static_cast<float>(x);
        py = static_cast<float>(y);
    } else {
        int left = std::max(0, x), top = y - h / 2;
        Place(left, top, w, h);
        px = static_cast<float>(left);
        py = static_cast<float>(top) + static_cast<float>(h) / 2;
    }
    ribbonWidth = RoundUpToEven(w);
    ribbonHeight = RoundUpToEven(h);
    // Both positions are set, so a draw before the next update already uses the new place.
    drawnX = animatedX = px;
    drawnY = animatedY = py;
}

// Keeps a box of w x h with its corner at (left, top) inside the limits.
void RibbonTip::Place(int& left, int& top, int w, int h) const
{
    left = KeepAcross(left, w, rightLimit);
    // The bottom limit is applied last and wins over the top limit when the box is too high for
    // both.
    top = KeepAbove(std::max(top, static_cast<int>(topLimit)), h, bottomLimit);
}

void RibbonTip::RecreateImage()
{
    image = counted::ptr<VelaImage>(new VelaImage(false, true));
    image->Resize(kImageWidth, kImageHeight);
}

void RibbonTip::Render(Graphics* graphics)
{
    if (!direct) {
        RecreateImage();
        {
            // The inner block ends this Graphics before EndRenderTarget is called.
            Graphics target(GetImage(), true, true);
            RenderBody(&target);
        }
        Graphics::EndRenderTarget();
    } else if (graphics) {
        RenderBody(graphics);
    }
}

void RibbonTip::RenderBody(Graphics* graphics)
{
    if (!font || text.empty())
        return;
    graphics->PushState();
    graphics->SetColor(Color(255, 255, 255, 255));
    graphics->SetTintImages(false);
    // The left end is cut for short texts: a text 100 wide shows at most 136 pixels of it.
    if (leftImage)
        graphics->DrawImage(leftImage, 0, 0,
                            Rect(0, 0, std::min(textWidth + kTextLeft, leftImage->GetWidth()), leftImage->GetHeight()));
    if (rightImage)
        graphics->DrawImage(rightImage, textWidth + kEndGap, 0);
    graphics->SetTintImages(true);
    graphics->SetFont(font);
    // Centres one line in the text height, then shifts it: equal heights and the default offset of
    // -11 give 9.
    const int top = (textHeight - Graphics::LineSpacingOf(font)) / 2 + textOffsetY + 20;
    // The wrap width is the one Layout measured the height with, so the lines break as measured.
    graphics->DrawWrappedString(text, kTextLeft, top, textWidth + kPopupWrapSlack, -1, Graphics::kJustifyLeft);
    graphics->PopState();
}

void RibbonTip::Update(int elapsedMilliseconds)
{
    if (!alive)
        return;
    scheduler.Step(elapsedMilliseconds);
    drawnX = animatedX;
    drawnY = animatedY;
}

void RibbonTip::Draw(Graphics* graphics)
{
    if (!alive)
        return;
    const float x = drawnX + (static_cast<int>(ribbonWidth) % 2 != 0 ? 0.5f : 0.0f);
    const float y = drawnY + (static_cast<int>(ribbonHeight) % 2 != 0 ? 0.5f : 0.0f);
    if (direct) {
        graphics->PushState();
        graphics->TranslateF(x - ribbonWidth / 2, y - ribbonHeight / 2);
        Render(graphics);
        graphics->PopState();
        return;
    }
    if (!image.IsValid())
        return;
    // Rendering replaces the image, so it has to happen before DrawImage fetches the pointer.
    if (image->IsLost())
        Render(nullptr);
    DrawImage(graphics, x, y);
}

void RibbonTip::DrawImage(Graphics* graphics, float x, float y)
{
    graphics->PushState();
    graphics->SetColor(Color(255, 255, 255, 255));
    // Kind 0 has no tracks to raise alpha, so it is drawn untinted and unscaled.
    if (isStatic) {
        graphics->SetTintImages(false);
        graphics->SetDrawMode(kDrawModeNormal);
        graphics->DrawImageF(GetImage(), rightAligned ? x - ribbonWidth : x - ribbonWidth / 2, y - ribbonHeight / 2);
    } else {
        graphics->SetAlpha(std::clamp(static_cast<int>(alpha), 0, 255));
        graphics->SetTintImages(true);
        Transform transform;
        transform.Scale(scale, scale);
        const float half = kImageWidth / 2.0f, halfHeight = kImageHeight / 2.0f;
        // The ribbon fills only the top left of the wide image, but the transform places the image
        // by its middle, so the offset makes up for the empty rest. For a ribbon 200 wide at scale
        // 0.5 the image's middle goes to x + 206, its left edge to x - 50, and the ribbon spans x
        // - 50 to x + 50.
        if (centred)
            graphics->DrawImageTransform(GetImage(), transform, x + scale * (half - ribbonWidth / 2),
                                         y + scale * (halfHeight - ribbonHeight / 2));
        else
            graphics->DrawImageTransform(GetImage(), transform, x + half, y - ribbonHeight / 2 + halfHeight);
    }
    graphics->PopState();
}

} // namespace Vela
