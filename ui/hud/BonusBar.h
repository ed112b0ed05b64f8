#pragma once

#include "ui/hud/IBonusSlot.h"
#include "ui/hud/SmoothedValue.h"
#include "ui/tween/TweenListener.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/tween/TweenTrack.h"
#include "ui/widgets/Widget.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vela {

class VelaImage;

// A vertical bar of bonus time with the bonus's icon over it. It fades in
// over a second when its slot becomes active and out over half a second
// when the bonus ends, keeping its last icon meanwhile; the fill rises from
// 7 pixels above the bottom. Cels of its image: 0 frame, 1 and 2 the idle
// looks, 3 the fill. The owner binds the slot and may set an idle look.
class BonusBar : public Widget {
public:
    static constexpr int kNoLook = -1;
    static constexpr int kFrameMargin = 7;
    static constexpr int kFillCel = 3;

    // imageId: the bar's cel sheet, looked up now (no image draws nothing).
    explicit BonusBar(const std::string& imageId);
    ~BonusBar() override;

    void Init();
    // The icon of a bonus kind: 0 none, 1-5 cels 0, 1, 2, 4, 3 of
    // "IMG_SH_BONUS"; other kinds keep the icon.
    void SetKind(int32_t kind);
    void Update() override;
    void Draw(Graphics* graphics) override;
    virtual void Reset();

    float GetAlpha() const { return alpha; }
    bool IsHiding() const { return hiding; }
    VelaImage* GetIcon() const { return icon; }
    int32_t GetIconCel() const { return iconCel; }
    int32_t GetKind() const { return kind; }

    SmoothedValue value;
    // Not owned; null: the bar stands idle.
    IBonusSlot* slot = nullptr;
    int32_t look = kNoLook;
    bool redrawEachTick = true;

private:
    void FollowSlot();
    void Restart(TweenTrack& track);
    void DrawOver(Graphics* graphics);
    void DrawIcon(Graphics* graphics);

    float alpha = 0;
    TweenScheduler scheduler;
    std::optional<TweenTrack> show;
    std::optional<TweenTrack> hide;
    bool lastActive = false;
    bool lastShown = false;
    bool hiding = false;
    VelaImage* image = nullptr;
    VelaImage* icon = nullptr;
    int32_t iconCel = 0;
    int32_t kind = 0;
};

} // namespace Vela
