#pragma once

#include "ui/dialogs/controls/NProgressBar.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/tween/TweenTrack.h"
#include "ui/widgets/Widget.h"

#include <functional>
#include <string>

class GameApp;
namespace Vela {
class VelaFont;
class VelaImage;
}

// The screen shown while the game loads: a backdrop, the game's logo and a
// progress bar fed by the application's loading progress, faded in from
// black (the loading thread starts once it is fully visible) and faded out
// to black when loading has ended (then the main menu opens).
class LoadingScreen : public Vela::Widget, public tween::TweenListener {
public:
    static constexpr int kFadeMs = 250;
    static constexpr int kBarX = 261;
    static constexpr int kBarY = 700;
    static constexpr int kBarWidth = 502;
    static constexpr int kBarHeight = 50;
    static constexpr int kLogoY = 420;

    // Looks up its font and text now, its pictures when it joins the widget
    // manager (both throw ResourceManagerException for a missing id).
    // application may be null (tests): no thread starts and no menu opens.
    explicit LoadingScreen(GameApp* application);
    ~LoadingScreen() override;
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    void StartFadeIn();
    void StartFadeOut();

    void AddedToManager(Vela::WidgetManager* newManager) override;
    void Update() override;
    void Draw(Vela::Graphics* graphics) override;

    void OnStart(TweenTrack&) override {}
    void OnStep(TweenTrack&) override {}
    void OnComplete(TweenTrack& track) override;

    // 0 (black) to 255 (fully visible).
    float GetAlpha() const { return alpha; }
    const Vela::NProgressBar& GetBar() const { return bar; }
    // Where the bar's progress comes from; the application's loading
    // progress unless a test replaces it.
    std::function<float()> progressSource;

private:
    GameApp* application;
    Vela::VelaImage* background = nullptr;
    Vela::VelaImage* logoImage = nullptr;
    Vela::VelaFont* font = nullptr;
    Vela::NProgressBar bar;
    float alpha = 0;
    TweenScheduler tweens;
    TweenTrack fadeOut;
    TweenTrack fadeIn;
    std::wstring text;
};
