#pragma once

#include "game/items/LevelItem.h"
#include "ui/tween/TweenScheduler.h"

// Smoke or embers left near a fire. Never clicked and never worked on: it
// fades out while a worker clears the item whose fire spot tag names it,
// then stays on the board unseen.
class Afterfire : public LevelItem {
public:
    Afterfire();
    ~Afterfire() override;

    bool HitTest(int32_t x, int32_t y) const override;
    void Draw(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;

    // Fades from the present alpha to 0 over ms, replacing a fade under way.
    void StartHide(int32_t ms) override;
    // Gone at once.
    void HideNow() override;

    float alpha = 255.0f;
    TweenScheduler scheduler;
};
