#pragma once

#include "ui/graphics/Transform.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"

#include <cstdint>

namespace Vela {
class Graphics;
class VelaImage;
} // namespace Vela

// A small drawn effect: one image (or one cell of a vertical cel strip, or
// the image's own animation) drawn centred on an offset point, scaled and
// faded, its numbers animated by tween tracks on its own scheduler. Hidden
// and inactive until started; the owner updates it every tick and draws it.
class BaseEffect : public tween::TweenListener {
public:
    BaseEffect();
    virtual ~BaseEffect();
    BaseEffect(const BaseEffect&) = delete;
    BaseEffect& operator=(const BaseEffect&) = delete;

    void OnStart(TweenTrack& track) override;
    void OnStep(TweenTrack& track) override;
    void OnComplete(TweenTrack& track) override;
    // The picture alone, centred on (x + dx + px, y + dy + py) and scaled;
    // Draw sets up the colour around it.
    virtual void DrawImage(Vela::Graphics* graphics, float px, float py);
    // px, py: the owner's drawing point. Nothing while hidden or without an
    // image; the context's colour, alpha and tint are given back.
    virtual void Draw(Vela::Graphics* graphics, float px, float py);
    // Steps the tracks while active; counts the animation time while
    // animated, active or not.
    virtual void Update(int32_t dtMs);
    // Not owned.
    virtual void SetImage(Vela::VelaImage* newImage);
    virtual void Start();
    // Start, unless already active (running tracks are not restarted).
    virtual void StartIfIdle();
    virtual void Stop();

    // Shows the last cell of the image (cell 0 without one).
    void SetLastFrame();
    bool IsVisible() const { return visible; }
    bool IsActive() const { return active; }
    Vela::VelaImage* GetImage() const { return image; }

    int32_t cell = 0;
    // Where the image is drawn relative to the owner's point: x, y the
    // placement, dx, dy the part tracks usually animate.
    float x = 0;
    float y = 0;
    float dx = 0;
    float dy = 0;
    float scaleX = 1;
    float scaleY = 1;
    // 0..255, drawn truncated.
    float alpha = 255;
    // Draw the image's frame animation at the total time instead of a cell.
    bool animated = false;
    int32_t totalTime = 0;

protected:
    Vela::VelaImage* image = nullptr;
    bool visible = false;
    bool active = false;
    // The effect is its only listener.
    TweenScheduler scheduler;
    Vela::Transform transform;
};
