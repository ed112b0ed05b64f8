#pragma once

#include "framework/util/ActiveItemsArray.h"
#include "game/board/board/BoardScene.h"
#include "game/board/picture/EarthQuake.h"
#include "game/board/picture/Fog.h"
#include "game/board/picture/OverImagesContainer.h"
#include "game/board/picture/PictureSounds.h"
#include "game/board/picture/WaterBG.h"
#include "game/board/scene/SpriteFogParticles.h"
#include "game/board/scene/SprayFireZones.h"
#include "toolkit/drawn/MultiEffects.h"
#include "toolkit/effects/CrossEffect.h"
#include "toolkit/effects/EffectsLayer.h"
#include "toolkit/effects/IEffectsLayerBoard.h"
#include "toolkit/particles/MoveableItemsArray.h"
#include "toolkit/particles/NSprayEffect.h"
#include "toolkit/weather/Weather.h"
#include "ui/hud/RibbonTip.h"
#include "ui/hud/Tooltip.h"

#include <cstdint>
#include <memory>
#include <vector>

class ClickWidget;
class WinEffect;

// The moving pictures of a level board: the water background, earthquake,
// fog and fire zones, over-images, weather, the board's effects layer and
// particle effects, fireworks, the win and cross effects, the click-to-start
// widget, tooltip and ribbon. The board drives it through its BoardScene
// calls; install one per board with LevelBoard::AdoptScene. Main thread only.
class LevelScene : public BoardScene, public IEffectsLayerBoard {
public:
    // Needs "res/animations/lava.xml" (fatal when missing) and the pictures
    // "IMG_SH_FOG" and "IMG_SH_ACID_ZONE" (ResourceManagerException).
    // lavaAlpha: the global "LAVA_ALPHA". The sounds outlive the scene.
    explicit LevelScene(int32_t lavaAlpha, PictureSounds& sounds = PictureSounds::Player());
    ~LevelScene() override;
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    // The level's background ("bgimage_id", ResourceManagerException when
    // missing) and its water or lava, weather, fog, over-images, tooltip.
    void SetupLevel(LevelBoard& board, const LevelDescription& description) override;
    void ClearLevel() override;
    // The layer's bonus questions are answered here, from the board's level
    // manager.
    void LinkScreenEffects(EffectsLayer* layer) override;
    void ClearComets() override;

    void UpdateEffects(int dt) override;
    void UpdateFireworks(int dt) override;
    void UpdateScenery(int dt) override;
    void UpdateAtmosphere(int dt) override;
    void UpdateRunning(int runningMs) override;

    void PlaceFireworks(const std::vector<BoardPoint>& places) override;
    void StartFirework(int index) override;
    void StartWinEffect() override;
    void StopWinEffect() override;
    bool IsWinEffectActive() override;
    // The widget is made at its first show (its font and ribbon must be
    // loaded by then).
    void ShowClickWidget(Vela::Widget& board) override;
    void HideClickWidget(Vela::Widget& board) override;
    void ShowEveningRibbon(const std::wstring& text) override;
    void ShowTooltipOverRect(int x, int y, int width, int height, int background, const std::wstring& text) override;
    void ShowTooltipAt(int x, int y, int background, const std::wstring& text) override;
    void HideTooltip() override { tooltip.Hide(); }
    void ClearTooltip() override { tooltip.Clear(); }

    void LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY) override;
    void LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY) override;
    // On the screen's layer, from the board pixel moved to the screen.
    void LaunchBonusComet(int kind, int timeMs, float x, float y) override;
    NSprayEffect* CreateSprayEffect(const std::string& name, float x, float y) override;
    void StartCrossEffect(float x, float y) override;
    void BlinkOverImage(const std::string& tag) override { overImages.BlinkByTag(tag); }
    void RemoveOverImage(const std::string& tag) override { overImages.FadeOutByTag(tag); }
    std::string GetOverImageTagAt(int x, int y) override { return overImages.GetTagAt(x, y); }
    bool IsPointCovered(int x, int y) override { return overImages.IsPointCovered(x, y); }
    bool IsCellFogged(int row, int column) override { return fog.IsCellFogged(row, column); }
    void ClearFog() override { fog.Clear(); }
    void StartEarthquake(SnapshotSource& source, float amplitude) override { quake.Start(&source, amplitude); }
    bool AdoptEffect(Vela::IMoveItem* effect) override;

    void DrawBackground(Vela::Graphics& graphics) override { water.Draw(graphics); }
    void DrawBackgroundPicture(Vela::Graphics& graphics) override;
    void DrawEarthquake(Vela::Graphics& graphics) override;
    bool GetEarthquakeShift(int& dx, int& dy) override;
    void DrawOverImages(Vela::Graphics& graphics, bool roadLayer) override;
    void DrawEffects(Vela::Graphics& graphics) override;
    void DrawWeather(Vela::Graphics& graphics) override { weather.Draw(&graphics); }
    void DrawMessages(Vela::Graphics& graphics, int boardWidth, int boardHeight) override;
    void DrawFireworks(Vela::Graphics& graphics) override;
    void DrawRibbon(Vela::Graphics& graphics) override;

    // IEffectsLayerBoard: the level manager's bonus slots (none without
    // one); points in screen pixels.
    bool ReserveBonusSlot(int bonusKind, float& x, float& y) override;
    void ActivateBonus(int bonusKind, int bonusTime) override;
    bool ShowItemByTag(const std::string& tag) override;

    WaterBG& GetWater() { return water; }
    EarthQuake& GetEarthquake() { return quake; }
    Fog& GetFog() { return fog; }
    OverImagesContainer& GetOverImages() { return overImages; }
    Weather& GetWeather() { return weather; }
    EffectsLayer& GetEffectsLayer() { return effectsLayer; }
    EffectsLayer* GetScreenEffects() const { return screenEffects; }
    const SprayFireZones& GetFireZones() const { return fireZones; }
    ClickWidget* GetClickWidget() const { return clickWidget.get(); }
    const Vela::Tooltip& GetTooltip() const { return tooltip; }

private:
    void SetupBackground(const LevelDescription& description, bool lava);
    void SetupWeather(LevelBoard& board);
    void SetupTooltip(const Vela::Widget& board);

    LevelBoard* board = nullptr;
    WaterBG water;
    EarthQuake quake;
    Weather weather;
    SpriteFogParticles fogParticles;
    SprayFireZones fireZones;
    Fog fog;
    OverImagesContainer overImages;
    EffectsLayer effectsLayer;
    EffectsLayer* screenEffects = nullptr;
    Vela::ActiveItemsArray<NSprayEffect> particleEffects;
    MoveableItemsArray adoptedEffects;
    std::vector<std::unique_ptr<NSprayEffect>> fireworks;
    std::unique_ptr<WinEffect> winEffect;
    MultiEffects<CrossEffect> crosses;
    std::unique_ptr<ClickWidget> clickWidget;
    Vela::Tooltip tooltip;
    Vela::RibbonTip ribbon;
};
