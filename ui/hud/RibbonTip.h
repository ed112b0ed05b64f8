#pragma once

#include "framework/util/CountedPtr.h"
#include "framework/util/IMoveItem.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/tween/TweenTrack.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vela {

class Graphics;
class VelaFont;
class VelaImage;

// A text on a ribbon-shaped banner. Kind 0 stands still until its owner
// drops it (menu and map labels); kind 1 waits a second, grows in from its
// scale while fading in (300 ms), stays 4 s and fades out (500 ms); kind 2
// shows at once, slides 60 pixels down while fading in (300 ms), stays 3 s
// and fades out (500 ms). Unless direct, the ribbon is rendered once into a
// 1024 x 64 image of its own per text and again only when that image's
// picture is lost; a direct ribbon renders straight into the frame.
// Owners set the font (and, where needed, the right-aligned flag), update it
// every tick and draw it while it is alive.
class RibbonTip : public tween::TweenListener, public IMoveItem {
public:
    enum Phase : int32_t { kIdle = 0, kWaiting = 1, kFadingIn = 2, kStaying = 3, kFadingOut = 4 };
    static constexpr int kImageWidth = 1024;
    static constexpr int kImageHeight = 64;

    RibbonTip();
    ~RibbonTip() override;
    RibbonTip(const RibbonTip&) = delete;
    RibbonTip& operator=(const RibbonTip&) = delete;

    // kind 0, 1 or 2 at the anchor (x, y) (truncated to whole pixels).
    void Show(int kind, float x, float y, bool direct, const std::wstring& text);
    // A changed text is laid out again at the stored anchor and rendered.
    void SetText(const std::wstring& text);
    // Sizes the ribbon for the text and places it by the anchor and flags.
    void Layout(int x, int y, const std::wstring& text);
    // A new empty 1024 x 64 ribbon image.
    void RecreateImage();
    // Into the ribbon's own image, or into graphics when direct.
    virtual void Render(Graphics* graphics);

    void Draw(Graphics* graphics) override;
    void Update(int elapsedMilliseconds) override;
    bool IsAlive() const override { return alive; }
    void Start() override {}

    void OnStart(TweenTrack&) override {}
    void OnStep(TweenTrack&) override {}
    void OnComplete(TweenTrack& track) override;

    int32_t GetPhase() const { return phase; }
    int32_t GetKind() const { return kind; }
    float GetAlpha() const { return alpha; }
    float GetScale() const { return scale; }
    float GetX() const { return drawnX; }
    float GetY() const { return drawnY; }
    float GetWidth() const { return ribbonWidth; }
    float GetHeight() const { return ribbonHeight; }
    VelaImage* GetImage() const { return image.IsValid() ? image.operator->() : nullptr; }
    const std::wstring& GetText() const { return text; }

    int32_t textOffsetY = -11;
    VelaFont* font = nullptr;
    // Not owned: the ribbon's two ends, "IMAGE_II_RIBBON_TEXT_LEFT" and
    // "IMAGE_II_RIBBON_TEXT_RIGHT" when loaded.
    VelaImage* leftImage = nullptr;
    VelaImage* rightImage = nullptr;
    float topLimit = 0;
    int32_t rightLimit = 1024;
    int32_t bottomLimit = 768;
    bool rightAligned = false;
    bool centred = true;

private:
    void MakeTracks();
    void Begin(std::optional<TweenTrack>& track);
    void RenderBody(Graphics* graphics);
    void Place(int& left, int& top, int width, int height) const;
    void DrawImage(Graphics* graphics, float x, float y);

    int32_t anchorX = 0;
    int32_t anchorY = 0;
    float drawnX = 0;
    float drawnY = 0;
    float animatedX = 0;
    float animatedY = 0;
    std::wstring text;
    counted::ptr<VelaImage> image;
    float alpha = 0;
    float scale = 0.5f;
    float timer = 0;
    int32_t phase = kIdle;
    int32_t kind = -1;
    float ribbonWidth = 0;
    float ribbonHeight = 0;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    bool isStatic = false;
    bool alive = false;
    bool direct = false;
    TweenScheduler scheduler;
    std::optional<TweenTrack> wait;
    std::optional<TweenTrack> fadeIn;
    std::optional<TweenTrack> fadeOut;
    std::optional<TweenTrack> stay;
};

} // namespace Vela
