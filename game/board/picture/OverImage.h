#pragma once

#include "toolkit/drawn/Blink.h"

#include <cstdint>
#include <memory>
#include <string>

class BitMatrix;
struct OverImageRecord;

namespace Vela {
class Graphics;
class VelaImage;
}

// One picture the level lays over the board (a cave, an altar): drawn
// centred on its point, in the road layer or above the items. A selectable
// one answers clicks through its pixel mask, can blink as a reminder and
// fades out when the item it stands for is dealt with.
class OverImage {
public:
    // The blink's pulses before each rest, and the rest in milliseconds.
    static constexpr int32_t kBlinkLimit = 2;
    static constexpr int32_t kBlinkPauseMs = 9999;

    explicit OverImage(const OverImageRecord& record);
    virtual ~OverImage();
    OverImage(const OverImage&) = delete;
    OverImage& operator=(const OverImage&) = delete;

    // Opaque and not fading again; looks the image up (a missing one raises
    // ResourceManagerException) and, when selectable, rebuilds its mask.
    void Reload();
    void Draw(Vela::Graphics& graphics);
    void Update(int32_t dtMs);

    // The board point (pixels) lies on the mask of a selectable image that
    // is not fading.
    bool HoldsPoint(int32_t x, int32_t y) const;
    // The fade takes one second of updates; the image is removed at alpha 0.
    void StartFading() { fading = true; }
    void StartBlinking() { blinking = true; }

    const std::string& GetTag() const { return tag; }
    bool IsOverRoad() const { return overRoad; }
    bool IsSelectable() const { return selectable; }
    bool IsFading() const { return fading; }
    bool IsBlinking() const { return blinking; }
    int32_t GetAlpha() const { return alpha; }
    int32_t GetBlinkCount() const { return blinkCount; }
    Vela::VelaImage* GetImage() const { return image; }

private:
    bool ShowsBlink() const;
    void UpdateBlink(int32_t dtMs);

    std::string imageId;
    Vela::VelaImage* image = nullptr;
    std::string tag;
    int32_t x = 0;
    int32_t y = 0;
    bool overRoad = false;
    bool selectable = false;
    int32_t alpha = 255;
    bool fading = false;
    std::unique_ptr<BitMatrix> mask;
    Blink blink;
    // Starts at the limit: the first pulse waits for a whole rest.
    int32_t blinkCount = kBlinkLimit;
    int32_t pause = 0;
    bool blinking = false;
};
