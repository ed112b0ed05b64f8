#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/valley/ValleyProgress.h"

class BoardItem;
class LevelBoard;
class ValleyRibbons;

namespace Vela {
class NControl;
}

// What the valley board needs of the front end above it: the player's
// progress, the valley-tutorial flags, the popup, the workers and the
// ribbons widget. The game's front end implements it; tests give a double.
class ValleyHost {
public:
    virtual ~ValleyHost() = default;

    virtual ValleyProgress ReadProgress() = 0;
    // The profile's flag of the current mode; Set records it and saves.
    virtual bool IsValleyTutorialShown() = 0;
    virtual void SetValleyTutorialShown() = 0;
    virtual void OpenValleyTutorial() = 0;
    // Set while the valley tutorial popup is open: the valley waits.
    virtual bool IsValleyTutorialOpen() = 0;
    // Stops and drops a running level screen, if the game has one.
    virtual void StopGameScreen() = 0;
    // A worker is sent to the item as if the player had clicked it.
    virtual void SendWorker(LevelBoard& board, const counted::ptr<BoardItem>& item) = 0;
    // A new ribbons widget for the parent dialog (may be null); an empty
    // pointer when none can be made. The control must implement ValleyRibbons.
    virtual counted::ptr<Vela::NControl> CreateRibbons(Vela::NControl* parent) = 0;
};

// The floating ribbon texts over the valley (board pixels).
class ValleyRibbons {
public:
    virtual ~ValleyRibbons() = default;
    virtual void AddRibbon(const std::wstring& text, float x, float y) = 0;
    virtual void UpdateRibbons(int dtMs) = 0;
};
