#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

#include <memory>
#include <string>

// A pile, bush, cave or floating good that gives resources when a worker
// takes it. Floating goods have no birth sparkle, never blink and never
// announce themselves; caves count for the level tasks by their tag.
class ResourceItem : public LevelItem {
public:
    ResourceItem();
    ~ResourceItem() override;

    void DrawOverlay(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void CompleteAction() override;
    void NotifyAvailable() override;
    void StartEffect() override;

    // Replaces the five gives (producers and generators fill their products).
    void SetGives(int32_t food, int32_t wood, int32_t stones, int32_t gold, int32_t water);

    std::unique_ptr<ItemParticle> bornEffect;
    bool cave = false;
    bool floating = false;
    std::string dialogText;
    std::string dialogImage;
    int32_t dialogFrame = 0;
};
