#pragma once

#include "game/items/LevelItem.h"
#include "toolkit/machines/IGenerateListener.h"
#include "toolkit/machines/NGenerateTimer.h"
#include "ui/tween/TweenScheduler.h"

#include <vector>

// A guard that blocks one road cell until the player deals with it: an idol
// or a cart is paid for, a breakable is broken by a worker. Then the cell
// opens, the board's fog clears and the item goes (a cart after a pause and
// a fade). The figures in person (barbarian, monk) derive from it.
class IdolGuard : public LevelItem, public IGenerateListener {
public:
    static constexpr int32_t kCartPauseMs = 1500;
    static constexpr int32_t kCartFadeMs = 1000;
    static constexpr int32_t kBreakableTimerMs = 1000;

    IdolGuard();
    ~IdolGuard() override;

    bool HitTest(int32_t x, int32_t y) const override;
    void Draw(Vela::Graphics* graphics) override;
    // With a board, an idol, cart or breakable without a blocked cell on
    // the grid is a fatal content error.
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    void StartAction() override;
    void CompleteAction() override;
    void OnPlaced() override;
    Vela::TooltipText GetTooltip(bool forClick) override;
    // The worker has paid or broken the item.
    virtual void Release();
    // The cart's pause is over: it fades.
    void OnGenerate() override;

    // The subtypes that block a cell ("idol", "cart", "breakable").
    bool BlocksCell() const;

    NCell blockCell { kNoCell, kNoCell };
    bool fading = false;
    NGenerateTimer timer;
    TweenScheduler tweens;
    // Opacity factor of the picture, 1 down to 0.
    float alpha = 1.0f;
    // Not owned.
    std::vector<Vela::VelaImage*> extraImages;
    bool released = false;
    bool showTip = false;
    bool isCart = false;

protected:
    // Starts the "hide" track taking alpha from 1 to 0 over ms.
    void StartFade(int32_t ms);

private:
    void ReadBlockCell();
    void ReadExtraImages();
    void SetBlockCellKind(int32_t kind);
    void DrawRemains(Vela::Graphics* graphics, int32_t baseAlpha);
};
