#pragma once

#include "framework/util/CountedPtr.h"
#include "toolkit/drawn/BaseEffect.h"
#include "ui/tween/TweenTrack.h"

#include <string>

namespace Vela {
class VelaImage;
}

// The level-won banner: the localised text on the tutorial background,
// rendered into a 1024 x 1024 picture. Waits 3 s, fades in and grows from
// half size, stays 3 s, then stops and posts game event 75. A banner whose
// picture lost its content is rendered again.
class WinEffect : public BaseEffect {
public:
    static constexpr int kBannerSize = 1024;

    // Reads the text "GAME_WIN_TEXT".
    WinEffect();

    // Renders the banner when there is none (the background
    // "TUT_TUTORIAL_BG" and font "FONT_MENU_FINAL_20" must be loaded).
    void Start() override;
    void Stop() override;
    void Update(int32_t dtMs) override;
    void OnComplete(TweenTrack& track) override;
    // Reads the text from the string table again.
    virtual void ResetText();

    const std::wstring& GetText() const { return text; }
    Vela::VelaImage* GetBanner() const { return picture.IsValid() ? picture.operator->() : nullptr; }

private:
    void RenderBanner();

    TweenTrack prewait;
    TweenTrack fadeout; // raises the alpha, whatever its name says
    TweenTrack scaleup;
    TweenTrack wait;
    counted::ptr<Vela::VelaImage> picture;
    std::wstring text;
};
