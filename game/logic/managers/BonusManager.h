#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/stock/BaseManager.h"
#include "game/items/ResGenerator.h"

#include <vector>

// Makes the level's bonus generators take turns: one at a time may produce,
// in the order of their "index" values; the next gets its turn when a
// running bonus ends, and a generator with no bonus left drops out.
class BonusManager : public BaseManager {
public:
    ~BonusManager() override;

    // Collects the bonus generators with bonuses left (a clock bonus only in
    // a timed mode). A counted generator without an "index" is fatal
    // content. Registers with the events manager.
    void Init(LevelBoard* owner) override;
    void OnEvent(Event* event) override;

    const std::vector<counted::ptr<ResGenerator>>& GetGenerators() const { return generators; }
    const std::vector<counted::ptr<ResGenerator>>& GetTurnQueue() const { return turnQueue; }

private:
    void StartTurns();
    void OnGeneratorProduced(const Event& event);
    void GiveTurnToFront();

    std::vector<counted::ptr<ResGenerator>> generators;
    std::vector<counted::ptr<ResGenerator>> turnQueue;
    bool listening = false;
};
