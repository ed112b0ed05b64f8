#pragma once

#include "toolkit/drawn/BaseEffect.h"
#include "ui/tween/TweenTrack.h"

#include <memory>
#include <string>

namespace Vela {
class VelaFont;
class VelaImage;
} // namespace Vela

// A resource gain over a building: "+N" and the resource's icon in a
// picture of its own that pops up, floats 160 px upwards and fades; shown
// for 1.5 s.
class FloatingUpResEffect : public BaseEffect {
public:
    static constexpr int kPictureWidth = 128;
    static constexpr int kPictureHeight = 64;

    // Looks the font "FONT_INGAME_FLY_13" up (a resource error when missing).
    FloatingUpResEffect();
    ~FloatingUpResEffect() override;

    // kind in display order: 0 food, 1 wood, 2 gold, 3 stones, 4 water (any
    // other kind shows no icon). An amount of 0 or less changes nothing.
    void ShowGain(int kind, int amount);
    // Nothing before the first gain.
    void Start() override;
    void Stop() override;
    void OnComplete(TweenTrack& track) override;
    void DrawImage(Vela::Graphics* graphics, float px, float py) override;

    const std::wstring& GetText() const { return text; }
    Vela::VelaImage* GetPicture() const { return picture.get(); }

    float startX = 0;
    float startY = 0;

private:
    void RenderPicture();

    std::wstring text;
    int amount = -1;
    int kind = 0;
    Vela::VelaImage* icon = nullptr; // not owned
    std::unique_ptr<Vela::VelaImage> picture;
    Vela::VelaFont* font = nullptr; // not owned
    TweenTrack rise;
    TweenTrack grow;
    TweenTrack fadeIn;
    TweenTrack fadeOut;
};
