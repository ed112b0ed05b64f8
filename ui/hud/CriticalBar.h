#pragma once

#include "ui/hud/SmoothedValue.h"
#include "ui/widgets/Widget.h"

#include <cstdint>
#include <string>

namespace Vela {

class VelaImage;

// The level clock bar: a frame cel with a fill cut to the shown value. The
// fill is the normal look while more than 0.246 of the time is left, the
// critical look below that and the frozen look while the clock stands.
// Cels of its image: 0 frame, 1 normal, 2 critical, 3 frozen fill. The owner
// writes value.target (0..1) and frozen.
class CriticalBar : public Widget {
public:
    enum Look : int32_t { kNormal = 1, kCritical = 2, kFrozen = 3 };
    // The fill leaves this many pixels of the frame at either end.
    static constexpr int kFrameMargin = 7;

    // imageId: the cel sheet, looked up now (no image draws nothing).
    explicit CriticalBar(const std::string& imageId);

    // Look 1, size of one cel, values and steps back to their start.
    void Init();
    void Update() override;
    void Draw(Graphics* graphics) override;
    virtual void Reset();

    int32_t GetLook() const { return look; }
    VelaImage* GetImage() const { return image; }

    SmoothedValue value;
    bool frozen = false;
    bool redrawEachTick = true;

private:
    int32_t look = kNormal;
    VelaImage* image = nullptr;
};

} // namespace Vela
