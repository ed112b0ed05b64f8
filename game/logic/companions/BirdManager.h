#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/stock/BaseManager.h"
#include "toolkit/anim/MultiAnimObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vela {
class VelaImage;
}

// Now and then flies a bird with its shadow across the screen, from a
// left or right edge down or up. Its pauses and pictures come from the item
// template "bird" (or "bird_first" on the first episode): game values
// "start_latency", "no_anim_time_min", "no_anim_time_max" (ms), attributes
// "image" and "image_shadow" (cel sheets with one row per direction).
// Decoration only: it hears no events. Screen pixels, 1024 x 768.
class BirdManager : public BaseManager {
public:
    // One kind of bird; pauseFrame -1 flies, 0 or more holds that frame.
    struct BirdData {
        Vela::VelaImage* image = nullptr;
        int32_t pauseFrame = -1;
        Vela::VelaImage* shadow = nullptr;
    };

    static constexpr float kSpeedX = 3.0f * 16;
    static constexpr float kSpeedY = 2.0f * 16;
    static constexpr float kScreenWidth = 1024;
    static constexpr float kLowEdge = 718;
    static constexpr float kHighEdge = -153;
    static constexpr float kShadowDx = -53;
    static constexpr float kShadowDy = 153;
    static constexpr size_t kHistoryLimit = 40;

    BirdManager();
    ~BirdManager() override;

    // The board's template by its episode: none on "EP02" and on level 6 of
    // "EP01", "bird_first" elsewhere on "EP01", "bird" on the others. A
    // missing template is fatal content; an image id that is not loaded
    // raises the resource manager's error.
    void Init(LevelBoard* owner) override;
    // The map's set-up: the description's "bird", whatever the episode.
    void InitWithLevel(const LevelDescription& description);
    // dt in ms.
    void Update(int dt) override;
    void Draw(Vela::Graphics* graphics) override;

    // Not flying; the next pause drawn; nothing waited.
    void ResetFlight();
    // Direction 0 right and down, 1 left and down, 2 right and up, 3 left
    // and up.
    void StartFlight(int32_t newDirection);

    bool IsFlying() const { return flying; }
    int32_t GetDirection() const { return direction; }
    int32_t GetPause() const { return pause; }
    int32_t GetWaited() const { return waited; }
    int32_t GetStartLatency() const { return startLatency; }
    int32_t GetPauseMin() const { return pauseMin; }
    int32_t GetPauseMax() const { return pauseMax; }
    float GetSpeedX() const { return speedX; }
    float GetSpeedY() const { return speedY; }
    const MultiAnimObject& GetAnimation() const { return *animation; }
    Vela::VelaImage* GetImage() const { return image; }
    size_t GetHistorySize() const { return stepHistory.size(); }

private:
    void Setup(const std::string& templateName, const counted::ptr<ItemTemplate>& birdTemplate);
    void BuildAnimation();
    void PlaceAtEdge();
    void Fly(int dt);
    bool HasLeftScreen() const;

    int32_t pauseMin = 0;
    int32_t pauseMax = 0;
    int32_t pause = 0;
    int32_t waited = 0;
    int32_t startLatency = 0;
    std::vector<BirdData> birds;
    BirdData current;
    Vela::VelaImage* image = nullptr;
    int32_t animCount = 0;
    int32_t direction = 0;
    float speedX = 0;
    float speedY = 0;
    bool flying = false;
    std::unique_ptr<MultiAnimObject> animation;
    Vela::VelaImage* shadow = nullptr;
    std::vector<float> stepHistory;
};
