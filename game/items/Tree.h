#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

#include <memory>

class XmlEffectAction;

// A tree the workers cut for wood, or a totem tied to a level task. It
// sways; near the end of the cutting it falls over about the bottom centre
// of its picture and fades, leaving its stump, and the end of the fall
// completes it. An ordinary tree never reports to the tasks.
class Tree : public LevelItem {
public:
    static constexpr float kPivotHeight = 88.0f;
    static constexpr float kTotemPivotHeight = 103.0f;

    Tree();
    ~Tree() override;

    void DrawImageSway(Vela::Graphics* graphics, Vela::VelaImage* sheet, float x, float y, int32_t cel, float sway,
                       bool shadedDraw) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void UpdateVisuals(int32_t ms) override;
    void StartAction() override;
    void CompleteAction() override;
    void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) override;

    bool FallStarted() const { return fallStarted; }

    XmlEffect fallEffect;
    std::shared_ptr<XmlEffectAction> fadeAction;
    float fadeDuration = 0;
    // Only ever falls.
    int32_t treeAlpha = 255;
    // Set by the worker as it starts cutting: which way the tree falls.
    bool fallToTheRight = false;
    std::unique_ptr<ItemParticle> smoke;

private:
    void DrawStump(Vela::Graphics* graphics);

    bool fallStarted = false;
};
