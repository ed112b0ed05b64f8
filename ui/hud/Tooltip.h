#pragma once

#include "ui/graphics/Rect.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/tween/TweenTrack.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vela {

class Graphics;
class VelaFont;
class VelaImage;

// The framed tooltip near a point of interest: it fades in (100 ms), stays
// four seconds and fades out (100 ms). A new show while one is visible fades
// the old box out first. The box is rendered once into an off-screen image
// of its own when the show starts, and again only when that image's picture
// is lost; each frame draws the image with the current alpha. The image and
// its render target are kept from show to show.
// The owner sets the font, the background images and the limits, steps it
// with Update and draws it from its own drawing.
class Tooltip : public tween::TweenListener {
public:
    enum State : int32_t { kNone = 0, kHidden = 1, kFadingIn = 2, kFadingOut = 3, kShown = 4 };
    static constexpr int kImageWidth = 512;
    static constexpr int kImageHeight = 256;

    Tooltip();
    virtual ~Tooltip();
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // rect: (x, y) the point of interest, height its half-height (the width
    // is not used). The box goes centred above the point, or below it when
    // it would cross the top limit. An empty text hides the tooltip.
    void ShowOverRect(const Rect& rect, int backgroundIndex, const std::wstring& text);
    // The box centred 16 pixels above (x, y), or below it near the top; kept
    // inside the limits. An empty text shows an empty box (nothing drawn).
    void ShowAt(int x, int y, int backgroundIndex, const std::wstring& text);
    void Hide();
    // Gone at once, without the fade-out: for an owner that stops stepping
    // the tooltip (a level that ended), whose fade would never finish.
    void Clear();
    virtual void Update(int elapsedMilliseconds);
    virtual void Draw(Graphics* graphics);
    // Renders the box into its image, which is made anew only when there is
    // none or its picture was lost.
    virtual void Render();
    // Replaces the box image with a new empty 512 x 256 one.
    void RecreateImage();

    void OnStart(TweenTrack&) override {}
    void OnStep(TweenTrack&) override {}
    void OnComplete(TweenTrack& track) override;

    int32_t GetState() const { return state; }
    float GetAlpha() const { return alpha; }
    VelaImage* GetImage() const { return boxImage.get(); }
    const std::wstring& GetText() const { return text; }

    int32_t shownX = 0;
    int32_t shownY = 0;
    int32_t pendingX = 0;
    int32_t pendingY = 0;
    VelaFont* font = nullptr;
    // Not owned; index 1 is the warning background on the board.
    VelaImage* backgrounds[2] = { nullptr, nullptr };
    int32_t backgroundIndex = 0;
    int32_t rightLimit = 1024;
    int32_t bottomLimit = 768;
    int32_t topLimit = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;

private:
    void SetState(int32_t requested);
    void RequestShow();
    void RequestHide();
    void StartFadeOut(TweenTrack& running, int32_t after);
    void TakeText(int index, const std::wstring& newText);
    void Measure(int& width, int& height) const;
    void RenderBox(VelaImage* image, bool fresh);
    void DrawBox(Graphics& target, int textWidth, int textHeight);

    std::wstring text;
    std::unique_ptr<VelaImage> boxImage;
    float alpha = 0;
    float timer = 0;
    int32_t state = kNone;
    int32_t pendingState = kHidden;
    TweenScheduler scheduler;
    TweenTrack fadeIn;
    TweenTrack fadeOut;
    TweenTrack stay;
};

} // namespace Vela
