#pragma once

#include "framework/util/ActiveItemsArray.h"
#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/stock/BaseManager.h"
#include "toolkit/particles/NSprayEffect.h"

#include <cstdint>
#include <string>
#include <vector>

// Makes the level's fish (the "animation" items of subtype "fishes") jump
// one at a time after random pauses from the template "fishes1" (game values
// "no_anim_time_min", "no_anim_time_max", ms); on lava (episode "EP04" and
// the map) it bursts a "FireFish" particle effect at a fish's place instead,
// twice as often. Decoration only: it hears no events.
class FishManager : public BaseManager {
public:
    static constexpr const char* kTemplate = "fishes1";
    static constexpr const char* kBurstEffect = "FireFish";

    FishManager() = default;
    ~FishManager() override = default;

    // The board's fish decorations and template; fire on "EP04". A missing
    // template is fatal content.
    void Init(LevelBoard* owner) override;
    // The map's set-up: the given fish and the description's template, in
    // fire mode.
    void InitWithLevel(const LevelDescription& description, const std::vector<counted::ptr<BoardItem>>& items);
    // dt in ms.
    void Update(int dt) override;
    void Draw(Vela::Graphics* graphics) override;

    bool IsFireMode() const { return fire; }
    int32_t GetPause() const { return pause; }
    int32_t GetWaited() const { return waited; }
    const std::vector<counted::ptr<BoardItem>>& GetFish() const { return fish; }
    // Bursts started so far (each start of a pooled effect counts).
    int32_t GetBurstCount() const { return burstCount; }
    float GetLastBurstX() const { return lastBurstX; }
    float GetLastBurstY() const { return lastBurstY; }

private:
    void Setup(const counted::ptr<ItemTemplate>& fishTemplate, const std::vector<counted::ptr<BoardItem>>& items,
               bool fireMode);
    int32_t DrawPause() const;
    void Burst();
    void Jump();
    bool IsCovered(const BoardItem& item) const;

    std::vector<counted::ptr<BoardItem>> fish;
    int32_t pauseMin = 0;
    int32_t pauseMax = 0;
    int32_t pause = 0;
    int32_t waited = 0;
    bool fire = false;
    Vela::ActiveItemsArray<NSprayEffect> bursts;
    int32_t burstCount = 0;
    float lastBurstX = 0;
    float lastBurstY = 0;
};
