#pragma once

#include "framework/util/IMoveItem.h"

#include <string>
#include <vector>

class EffectsLayer;
class LevelBoard;
class LevelDescription;
class NSprayEffect;
class SnapshotSource;

namespace Vela {
class Graphics;
class Widget;
}

// A point in board pixels.
struct BoardPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The moving pictures of a board: effects layers, fireworks, the win and
// cross effects, the click widget, tooltip and ribbon, fog, weather, water,
// earthquake and over-images. They are made elsewhere (the toolkit's
// particles, the board picture, the front end's widgets); the board drives
// them through this face at the points of its tick and its events. The base
// does nothing and answers "nothing there".
class BoardScene {
public:
    virtual ~BoardScene() = default;

    // Level set-up after the grid and items exist, and tear-down.
    virtual void SetupLevel(LevelBoard& board, const LevelDescription& description) { (void)board, (void)description; }
    virtual void ClearLevel() {}
    // The game screen's layer over the board and its display (null: none);
    // bonus comets fly there, to their slot on the display.
    virtual void LinkScreenEffects(EffectsLayer* layer) { (void)layer; }
    // Every comet still flying, on the board and on the screen's layer, goes
    // without landing: it belongs to the level that ended.
    virtual void ClearComets() {}

    // The steps of the tick, each with the elapsed ms: effects layers and the
    // win effect; fireworks (only once won); earthquake and water; fog and
    // weather; and, with the running time, the over-images, tooltip, crosses,
    // sign effects and the board's particles.
    virtual void UpdateEffects(int dt) { (void)dt; }
    virtual void UpdateFireworks(int dt) { (void)dt; }
    virtual void UpdateScenery(int dt) { (void)dt; }
    virtual void UpdateAtmosphere(int dt) { (void)dt; }
    virtual void UpdateRunning(int runningMs) { (void)runningMs; }

    // The ten fireworks at their shuffled places; Start fires one of them.
    virtual void PlaceFireworks(const std::vector<BoardPoint>& places) { (void)places; }
    virtual void StartFirework(int index) { (void)index; }
    virtual void StartWinEffect() {}
    virtual void StopWinEffect() {}
    virtual bool IsWinEffectActive() { return false; }
    // The click-to-continue widget as the board's child with the focus.
    virtual void ShowClickWidget(Vela::Widget& board) { (void)board; }
    virtual void HideClickWidget(Vela::Widget& board) { (void)board; }
    virtual void ShowEveningRibbon(const std::wstring& text) { (void)text; }

    virtual void ShowTooltipOverRect(int x, int y, int width, int height, int background, const std::wstring& text)
    {
        (void)x, (void)y, (void)width, (void)height, (void)background, (void)text;
    }
    virtual void ShowTooltipAt(int x, int y, int background, const std::wstring& text)
    {
        (void)x, (void)y, (void)background, (void)text;
    }
    // The tooltip starts fading out.
    virtual void HideTooltip() {}
    // The tooltip is gone at once: for a board that stops stepping it.
    virtual void ClearTooltip() {}

    virtual void LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY)
    {
        (void)tag, (void)x, (void)y, (void)targetX, (void)targetY;
    }
    virtual void LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY)
    {
        (void)tag, (void)x, (void)y, (void)targetX, (void)targetY;
    }
    // From the board pixel (x, y) to the kind's bonus slot; the bonus runs
    // for timeMs (0: the level's default) once the comet lands.
    virtual void LaunchBonusComet(int kind, int timeMs, float x, float y) { (void)kind, (void)timeMs, (void)x, (void)y; }
    // Owned by the board's effects layer; null when there is none.
    virtual NSprayEffect* CreateSprayEffect(const std::string& name, float x, float y)
    {
        (void)name, (void)x, (void)y;
        return nullptr;
    }
    virtual void StartCrossEffect(float x, float y) { (void)x, (void)y; }
    virtual void BlinkOverImage(const std::string& tag) { (void)tag; }
    virtual void RemoveOverImage(const std::string& tag) { (void)tag; }
    // The tag of the over-image whose mask holds the board pixel; empty when none.
    virtual std::string GetOverImageTagAt(int x, int y)
    {
        (void)x, (void)y;
        return {};
    }
    // The board pixel lies on a selectable over-image that is not fading.
    virtual bool IsPointCovered(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual bool IsCellFogged(int row, int column)
    {
        (void)row, (void)column;
        return false;
    }
    virtual void ClearFog() {}
    // Shakes the board from a snapshot the source draws now; the source
    // outlives the shake. Amplitude in pixels.
    virtual void StartEarthquake(SnapshotSource& source, float amplitude) { (void)source, (void)amplitude; }
    // Takes ownership of a moving effect the board renders until it dies.
    // False when nothing renders it: the effect is deleted at once.
    virtual bool AdoptEffect(Vela::IMoveItem* effect)
    {
        delete effect;
        return false;
    }

    // The layers the board draws around its own, each called at its step
    // of the board's drawing. Background: the level's picture and its water.
    virtual void DrawBackground(Vela::Graphics& graphics) { (void)graphics; }
    // The background picture alone at (0, 0), for the earthquake's snapshot.
    virtual void DrawBackgroundPicture(Vela::Graphics& graphics) { (void)graphics; }
    // Nothing unless an earthquake is shaking the board.
    virtual void DrawEarthquake(Vela::Graphics& graphics) { (void)graphics; }
    // While the shake's time runs: its current offset in whole pixels.
    virtual bool GetEarthquakeShift(int& dx, int& dy)
    {
        dx = dy = 0;
        return false;
    }
    virtual void DrawOverImages(Vela::Graphics& graphics, bool roadLayer) { (void)graphics, (void)roadLayer; }
    // The board's particle effects, its effects layer and the fog.
    virtual void DrawEffects(Vela::Graphics& graphics) { (void)graphics; }
    virtual void DrawWeather(Vela::Graphics& graphics) { (void)graphics; }
    // The tooltip, the crosses and the win effect centred on the board.
    virtual void DrawMessages(Vela::Graphics& graphics, int boardWidth, int boardHeight)
    {
        (void)graphics, (void)boardWidth, (void)boardHeight;
    }
    virtual void DrawFireworks(Vela::Graphics& graphics) { (void)graphics; }
    virtual void DrawRibbon(Vela::Graphics& graphics) { (void)graphics; }
};
