#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"
#include "toolkit/machines/IGenerateListener.h"
#include "toolkit/machines/NGenerateTimer.h"
#include "ui/hud/SimpleProgressBar.h"

#include <cstdint>
#include <memory>
#include <string>

// A visitor the animals manager puts on a reachable cell now and then. Each
// click fills its kick bar by one share, the bar drains on its own, and at
// nine-tenths the animal leaves with a short exit flight. The board leaves
// its updating to the animals manager. Drawn from its template images and
// moved by the effect scripts "animal_in" and "animal_out".
class Animal : public LevelItem, public IGenerateListener {
public:
    static constexpr float kLeaveFraction = 0.9f;
    // Kick progress lost per second.
    static constexpr float kDecayPerSecond = 0.12f;
    static constexpr int32_t kLeaveDelayMs = 50;

    Animal();
    ~Animal() override;

    std::string GetClassName() const override { return "Animal"; }
    // False while it flies in or out.
    bool HitTest(int32_t x, int32_t y) const override;
    void Draw(Vela::Graphics* graphics) override;
    // The flight in and out is drawn above the other items.
    void DrawOverlay(Vela::Graphics* graphics) override;
    bool IsAccessible() const override { return true; }
    // The kick bar; the fraction given is ignored.
    void DrawProgress(Vela::Graphics* graphics, float fraction) override;
    // Without the level's animals manager the content is broken: fatal.
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void CompleteAction() override;
    // The plain tooltip, never on the warning background.
    Vela::TooltipText GetTooltip(bool forClick) override;
    // The level's animal tooltip when it names one.
    std::wstring GetTitle() override;
    NCell GetDrawCell() const override { return cell; }

    // One click: the bar fills by 1 / shots (not capped here).
    void Kick();
    // Called by the manager once the animal stands on its cell.
    virtual void Appear();
    // The exit: event 80 now, event 81 when the flight has ended.
    virtual void Leave();
    // The picture row facing the castle: 1 when the castle lies to the
    // right, else 0 (a picture with fewer rows uses row 0).
    virtual void SetFrameSet(int32_t set);

    void OnXmlEffectEvent(std::string effectName, std::string event, std::string actionId) override;
    // The leave timer fired.
    void OnGenerate() override;

    float GetKickFraction() const { return kickBar.fraction; }

    std::unique_ptr<ItemParticle> bornEffect;
    int32_t hitsNeeded = 0;
    int32_t hitCount = 0;
    std::string tooltipId;
    Vela::SimpleProgressBar kickBar;
    float decayRate = kDecayPerSecond;
    ItemPoint barOffset;
    int32_t frameSet = 0;
    NGenerateTimer leaveTimer;

protected:
    // The bar reached the leave share: no more clicks, the bar shows full.
    bool DrivenOff();
    void Drain(int32_t ms);
    void MoveBornEffect(int32_t ms);

private:
    void DrawFlight(Vela::Graphics* graphics);
};
