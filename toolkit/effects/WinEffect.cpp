/*
 * Plays the banner as a chain of tweens: prewait, then fadeout and scaleup together, then wait,
 * about 7 s in all. Start renders the banner if image is null and adds the first tween; OnComplete
 * adds the following ones and at the end stops the effect and posts the event. The counted pointer
 * picture owns the banner and image only points to it, so image is set again after each rendering.
 */
#include "toolkit/effects/WinEffect.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/graphics/Graphics.h"
#include "ui/tween/TweenTrack.h"
#include "ui/xml/TextReplace.h"

namespace {
using tween::kLinear;
using tween::kSine;
using tween::kOut;
} // namespace

WinEffect::WinEffect()
    : prewait("prewait", 3000, kLinear, kOut)
    , fadeout("fadeout", 500, kLinear, kOut)
    , scaleup("scaleup", 1000, kSine, kOut)
    , wait("wait", 3000, kLinear, kOut)
{
    fadeout.AddTarget(&alpha, 255);
    scaleup.AddTarget(&scaleX, 1);
    scaleup.AddTarget(&scaleY, 1);
    text = Vela::GetStringById("GAME_WIN_TEXT");
}

void WinEffect::ResetText()
{
    text = Vela::GetStringById("GAME_WIN_TEXT");
}

void WinEffect::Start()
{
    if (!image) {
        RenderBanner();
        image = picture.operator->();
    }
    visible = true;
    active = true;
    alpha = 0;
    scaleX = 0.5f;
    scaleY = 0.5f;
    // A restart midway must not leave earlier tweens running beside the new chain.
    scheduler.RemoveAllTweens();
    scheduler.AddTween(prewait);
}

void WinEffect::Stop()
{
    visible = false;
    active = false;
    alpha = 0;
    ResetText();
    // With image null, the next Start renders again and so shows the text just reread.
    image = nullptr;
}

void WinEffect::Update(int32_t dtMs)
{
    BaseEffect::Update(dtMs);
    if (picture.IsValid() && picture->IsLost()) {
        RenderBanner();
        image = picture.operator->();
    }
}

void WinEffect::OnComplete(TweenTrack& track)
{
    if (track == prewait) {
        scheduler.AddTween(fadeout);
        scheduler.AddTween(scaleup);
    } else if (track == scaleup) {
        scheduler.AddTween(wait);
    } else if (track == wait) {
        Stop();
        // The sender goes as a plain pointer, so this effect must outlive the queued event.
        EventsManager::Instance()->PostEvent(GameEventId::kWinEffectPlayed, this, 0, nullptr);
    }
}

void WinEffect::RenderBanner()
{
    Vela::VelaImage* background = Vela::GetImageById("TUT_TUTORIAL_BG", true);
    Vela::VelaFont* font = Vela::GetFontById("FONT_MENU_FINAL_20");
    // The old banner goes when the pointer is replaced.
    picture = counted::ptr<Vela::VelaImage>(new Vela::VelaImage(false, true));
    picture->Resize(kBannerSize, kBannerSize);
    Vela::Graphics g(picture.operator->(), true, true);
    g.SetFont(font);
    g.SetColor(Vela::Color(255, 255, 255, 255));
    const int left = (kBannerSize - background->GetWidth()) >> 1;
    const int top = (kBannerSize - background->GetHeight()) >> 1;
    g.DrawImage(background, left, top);
    std::wstring lines = text;
    // Turns a backslash followed by the letter n into a real line break, in a copy so that text
    // stays as read.
    Vela::ReplaceAll(lines, L"\\n", L"\n");
    g.DrawWrappedString(lines, left + 128, top + 292, 300, -1, Vela::Graphics::kJustifyCentre);
    Vela::Graphics::EndRenderTarget();
}
