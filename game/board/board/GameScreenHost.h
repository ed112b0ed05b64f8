#pragma once

#include "framework/util/CountedPtr.h"

#include <string>

class LevelBoard;
class LevelDescription;
namespace Vela {
class Widget;
}

// What the game screen needs of the application above it: the level to play,
// its resource groups and profile, and the head-up display and effects layer
// it hosts (made by their own layers). The base makes a board with its
// level scene (LevelScene) and no display or layer.
class GameScreenHost {
public:
    virtual ~GameScreenHost() = default;

    // The application's current level description (may be empty).
    virtual counted::ptr<LevelDescription> GetLevelDescription() = 0;
    virtual void DeleteResourceGroup(const std::wstring& group) { (void)group; }
    // The current player's profile, read again from its file.
    virtual void ReloadProfile() {}

    // The board, made once; owned by the screen. The base's board needs the
    // pictures and script its scene loads (see LevelScene).
    virtual LevelBoard* CreateBoard();
    // The head-up display and the effects layer; owned by the screen, null
    // when there is none.
    virtual Vela::Widget* CreateHud() { return nullptr; }
    virtual Vela::Widget* CreateEffectsLayer() { return nullptr; }
    virtual void InitHudForLevel(Vela::Widget* hud, const counted::ptr<LevelBoard>& board) { (void)hud, (void)board; }
    // Links the layer and the board to each other; a null layer unlinks
    // the board from the one it had.
    virtual void LinkEffectsLayer(Vela::Widget* layer, LevelBoard* board) { (void)layer, (void)board; }
    // Empties the layer's particle arrays before it is deleted.
    virtual void EmptyEffectsLayer(Vela::Widget* layer) { (void)layer; }

protected:
    // Gives a board made by an override the level scene the base's board has.
    static void InstallLevelScene(LevelBoard& board);
};
