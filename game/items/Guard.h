#pragma once

#include "game/items/IdolGuard.h"
#include "toolkit/anim/IMultiAnimObjectListener.h"
#include "toolkit/anim/MultiAnimObject.h"

// A guard in person, a barbarian or a monk, looping its idle picture a
// random number of times before its extra picture. Paid, a monk walks away
// and is taken off; a barbarian fades where it stands and is taken off, so
// the road it held opens and it cannot be paid twice.
class Guard : public IdolGuard, public IMultiAnimObjectListener {
public:
    static constexpr int32_t kIdleRepeatsMin = 9;
    static constexpr int32_t kIdleRepeatsMax = 12;
    static constexpr int32_t kLeaveFadeMs = 1000;

    Guard();
    ~Guard() override;

    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void UpdateVisuals(int32_t ms) override;
    void Draw(Vela::Graphics* graphics) override;
    // Only the plain item's completion: a guard in person frees no cell.
    void CompleteAction() override;
    void Release() override;
    void OnPartFinished(std::string objectName, counted::ptr<AbstractAnimPart> part) override;

    bool IsMonk() const { return IsSubtype("monk"); }
    bool IsBarbarian() const { return IsSubtype("barbarian"); }
    // The paid guard is on its way off the board.
    bool IsLeaving() const { return leaving; }

    MultiAnimObject figure;
    bool figureOn = true;

private:
    void BuildIdleAnimation();
    void StartMonkWalk();
    void Leave();
    // The figure's current cel at the guard's fading alpha.
    void DrawFading(Vela::Graphics* graphics);

    bool leaving = false;
};
