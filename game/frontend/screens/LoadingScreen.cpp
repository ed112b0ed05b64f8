/*
 * Shows loading progress and lets its two fades decide when the application moves on. StartFadeIn
 * and StartFadeOut hand a track to the scheduler, Update steps it, and the track changes alpha,
 * which Draw turns into a black cover. When a track ends, OnComplete starts the loading thread or
 * leaves the screen. Without calls to Update neither step is reached.
 */
#include "game/frontend/screens/LoadingScreen.h"

#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/app/GameLookups.h"
#include "ui/graphics/Graphics.h"

namespace {

// Each Update counts as 10 ms whatever the real time, so a 250 ms fade takes about 25 updates.
constexpr int kLoadingStepMs = 10;

} // namespace

LoadingScreen::LoadingScreen(GameApp* application)
    : application(application), fadeOut(static_cast<float>(kFadeMs), 0, 1), fadeIn(static_cast<float>(kFadeMs), 0, 1)
{
    // Without an application the source stays empty, and Update then leaves the bar alone.
    if (application)
        progressSource = [application] { return application->GetLoadingProgress(); };
    font = GetFontByName("LFONT_MENU_WHITE_14");
    bar.SetImage(GetImageByName("IMAGE_LOADING_BAR_LOADING"));
    bar.barCel = 1;
    bar.backCel = -1;
    bar.Resize(kBarX, kBarY, kBarWidth, kBarHeight);
    tweens.AddListener(this);
    fadeOut.AddTarget(&alpha, 0);
    fadeIn.AddTarget(&alpha, 255);
    text = GetTextByName("LOADING_PLEASE_WAIT");
}

LoadingScreen::~LoadingScreen()
{
    // The tracks write to this object's alpha, so they are dropped before it goes away.
    tweens.Clear();
}

void LoadingScreen::StartFadeIn()
{
    tweens.AddTween(fadeIn);
}

void LoadingScreen::StartFadeOut()
{
    tweens.AddTween(fadeOut);
}

void LoadingScreen::AddedToManager(Vela::WidgetManager* newManager)
{
    Vela::Widget::AddedToManager(newManager);
    background = GetImageByName("IMAGE_LOADING_BG");
    logoImage = GetImageByName("IMAGE_LOADING_LOGO");
}

void LoadingScreen::Update()
{
    Vela::Widget::Update();
    tweens.Step(kLoadingStepMs);
    if (progressSource)
        bar.SetProgress(progressSource());
    MarkDirty();
}

void LoadingScreen::Draw(Vela::Graphics* graphics)
{
    // Pictures are drawn as they are, whatever colour was left set.
    graphics->PushState();
    graphics->SetColor(Vela::Color(255, 255, 255));
    if (background)
        graphics->DrawImage(background, 0, 0);
    if (logoImage)
        graphics->DrawImage(logoImage, (GameApp::kScreenWidth - logoImage->GetWidth()) / 2, kLogoY);
    // The bar and its text are drawn from the bar's own corner; the opposite move below puts the
    // origin back, or the black cover would be shifted.
    graphics->Translate(bar.x, bar.y);
    bar.Draw(graphics);
    graphics->SetFont(font);
    const int fontHeight = font ? font->GetHeight() : 0;
    const int textWidth = font ? font->StringWidth(text) : 0;
    // With the bar 502 wide, a text of 200 starts at 251 - 100 = 151. The extra 2 lifts it
    // slightly above the middle.
    graphics->DrawString(text, bar.width / 2 - textWidth / 2, bar.height / 2 - fontHeight / 2 - 2);
    graphics->Translate(-bar.x, -bar.y);
    // Drawn last to darken everything beneath it: alpha 64 gives a cover of 191, and at 255 none
    // is needed.
    if (alpha < 255) {
        graphics->SetColor(Vela::Color(0, 0, 0, 255 - static_cast<int>(alpha)));
        graphics->FillRect(0, 0, GameApp::kScreenWidth, GameApp::kScreenHeight);
    }
    graphics->PopState();
}

void LoadingScreen::OnComplete(TweenTrack& track)
{
    // The scheduler reports both fades here, so the track tells which step is due.
    if (track == fadeOut) {
        if (application)
            application->LeaveLoadingScreen();
    } else if (track == fadeIn) {
        if (application)
            application->StartLoadingThread();
    }
}
