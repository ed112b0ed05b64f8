#pragma once

#include "toolkit/events/EventListener.h"

#include <string>

class IBoardQueries;
class LevelBoard;
class LevelDescription;
namespace Vela {
class Graphics;
}

// The base of the per-level managers the board makes at level set-up, ticks
// while the level runs and drops with the level. The board outlives them.
class BaseManager : public EventListener {
public:
    BaseManager() = default;
    ~BaseManager() override = default;

    virtual std::string GetName() const { return "Manager"; }
    // Keeps the board (not owned), and its questions' face for the managers
    // that only ask it. A manager that wants game events registers itself
    // here; the base does not.
    virtual void Init(LevelBoard* owner);
    virtual void Draw(Vela::Graphics* graphics) { (void)graphics; }
    // Elapsed milliseconds of the board tick.
    virtual void Update(int dt) { (void)dt; }
    void OnEvent(Event* event) override { (void)event; }
    // The level set-up slot of the managers that need the level's data (the
    // tutorials take the description, the break schedule the level index);
    // the board calls it in place of Init for those.
    virtual void SetupLevel(LevelBoard* owner, const LevelDescription& description, int levelIndex)
    {
        (void)description;
        (void)levelIndex;
        Init(owner);
    }

    LevelBoard* board = nullptr;
    // The same board as IBoardQueries.
    IBoardQueries* queries = nullptr;
};
