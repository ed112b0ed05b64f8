/*
 * Passes the board's scene calls on to the effects that do the work, each of which keeps its own
 * state. SetupLevel binds the board and prepares the level's pictures; calls that need the board
 * before then do nothing or answer false, except the ribbon, which keeps its earlier limits.
 * Stepping and drawing are split into groups that the caller runs separately, so their timing and
 * their place in the picture are the caller's choice. ClearLevel ends most of the level's effects
 * but leaves the comets to ClearComets, and it keeps the board pointer. In the other direction,
 * the effects layers ask the scene for bonus slots and items, which it finds through the board.
 */
#include "game/board/scene/LevelScene.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/AvArray.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ILevelClock.h"
#include "toolkit/effects/WinEffect.h"
#include "toolkit/hud/ClickWidget.h"
#include "ui/graphics/Graphics.h"
#include "ui/widgets/WidgetManager.h"

namespace {

constexpr uint32_t kWaterColour = 0x20509A;
constexpr uint32_t kLavaColour = 0xAA0000;
// The one level outside the lava episode with a lava background.
constexpr int kLavaLevel = 41;

} // namespace

// The fog is handed the particles and fire zones held beside it. The header declares both ahead of
// the fog, so they are built before it and destroyed after it; keep that order.
LevelScene::LevelScene(int32_t lavaAlpha, PictureSounds& pictureSounds)
    : water(lavaAlpha),
      quake(pictureSounds),
      fog(fogParticles, fireZones),
      overImages(pictureSounds)
{
    // The layer points back at this object, which is one reason the scene can be neither copied
    // nor assigned.
    effectsLayer.board = this;
}

// Defined here because the header only forward-declares WinEffect and ClickWidget, and unique_ptr
// needs the complete types to delete them.
LevelScene::~LevelScene()
{
    // The widget may still be the board's child: it leaves the board's list
    // as it goes.
    clickWidget.reset();
}

void LevelScene::SetupLevel(LevelBoard& levelBoard, const LevelDescription& description)
{
    board = &levelBoard;
    // The size is copied, not followed: a board resized later needs this set-up again for the
    // layer and the tooltip.
    effectsLayer.width = levelBoard.width;
    effectsLayer.height = levelBoard.height;
    ribbon.RecreateImage();
    SetupTooltip(levelBoard);
    // A widget from an earlier level is kept and only its effect stops; ShowClickWidget refreshes
    // its texts at the next show.
    if (clickWidget)
        clickWidget->effect.Stop();
    StopWinEffect();
    // This one answer picks both the layer picture and the colour, and is told to the water as
    // well, so the three cannot disagree.
    const bool lava = levelBoard.IsLavaEpisode() || levelBoard.GetLevelIndex() == kLavaLevel;
    SetupBackground(description, lava);
    SetupWeather(levelBoard);
    // In valley mode a quake keeps its state through the set-up.
    if (!levelBoard.IsValleyMode())
        quake.Reset();
    fog.LoadFromGrid(levelBoard.GetFogGrid(), levelBoard);
    overImages.SetImages(description.overImages);
}

void LevelScene::SetupBackground(const LevelDescription& description, bool lava)
{
    // The background is required and its absence throws; the mask and the layer are looked up
    // without that demand.
    Vela::VelaImage* background = Vela::GetImageById(description.bgImageId, true);
    // The mask's name falls back on the background's: with bgImageId "IMG_A" and no
    // bgAlphaImageId, "IMG_A_ALPHA" is looked for.
    const std::string maskId = description.bgAlphaImageId.empty() ? description.bgImageId + "_ALPHA"
                                                                   : description.bgAlphaImageId;
    Vela::VelaImage* mask = Vela::GetImageById(maskId, false);
    Vela::VelaImage* layer = Vela::GetImageById(lava ? "IMG_SH_LAVA" : "IMG_SH_WATER", false);
    water.Init(background, layer, mask, lava ? kLavaColour : kWaterColour);
    water.SetLava(lava);
}

// Picks at most one kind, by the first test that matches. Level 41 in EP01 fails the first test on
// purpose and falls through to ash, while a level in EP02 or EP03 takes its episode's kind
// whatever its number. Levels 42 and 43 get rain only if no episode test took them first.
void LevelScene::SetupWeather(LevelBoard& levelBoard)
{
    const std::string& episode = levelBoard.GetEpisode();
    const int level = levelBoard.GetLevelIndex();
    Vela::AvArray<enWeather> kinds;
    // Kind 0 stands for no weather at all; the weather leaves it out.
    if (episode == "EP01" && level != kLavaLevel)
        kinds.PushBack(level == 6 ? static_cast<enWeather>(0) : kWeatherRain);
    else if (episode == "EP02")
        kinds.PushBack(kWeatherSnow);
    else if (episode == "EP03")
        kinds.PushBack(kWeatherSand);
    else if (levelBoard.IsLavaEpisode() || level == kLavaLevel)
        kinds.PushBack(kWeatherAsh);
    else if (level == 42 || level == 43)
        kinds.PushBack(kWeatherRain);
    // Called even when no kind was chosen, with the list then empty.
    weather.Init(kinds, levelBoard.GetLevelSettingInt("weather_duration_ms"),
                 levelBoard.GetLevelSettingInt("weather_pause_min_ms"),
                 levelBoard.GetLevelSettingInt("weather_pause_max_ms"),
                 levelBoard.GetLevelSettingInt("weather_latency_ms"));
}

void LevelScene::SetupTooltip(const Vela::Widget& levelBoard)
{
    tooltip.rightLimit = levelBoard.width;
    tooltip.bottomLimit = levelBoard.height;
    tooltip.font = Vela::GetFontById("FONT_INGAME_TASK_10");
    tooltip.backgrounds[0] = Vela::GetImageById("IMG_II_TIPS_BG", false);
    tooltip.backgrounds[1] = Vela::GetImageById("IMG_II_TIPS_RED_BG", false);
}

// The quake, weather, water, ribbon, click widget and both comet layers are not touched here.
void LevelScene::ClearLevel()
{
    // The fireworks are stopped but stay in the list, so PlaceFireworks can aim the same objects
    // again in the next level.
    for (const std::unique_ptr<NSprayEffect>& firework : fireworks)
        firework->Stop();
    particleEffects.DeleteAll();
    adoptedEffects.DeleteAll();
    fog.Reset();
    overImages.Clear();
    crosses.Stop();
    crosses.DeleteAll();
    // Only a running level steps the tooltip: a fade-out begun here would
    // stand over the next level's start and first tutorial.
    tooltip.Clear();
    StopWinEffect();
}

// The layer is not owned. Null is accepted: updates, clearing and bonus comets then pass it over.
void LevelScene::LinkScreenEffects(EffectsLayer* layer)
{
    screenEffects = layer;
    if (screenEffects)
        screenEffects->board = this;
}

void LevelScene::ClearComets()
{
    effectsLayer.DeleteAll();
    if (screenEffects)
        screenEffects->DeleteAll();
}

// Each layer is marked dirty after its items have moved, and on every step, even when it holds no
// items.
void LevelScene::UpdateEffects(int dt)
{
    ribbon.Update(dt);
    if (screenEffects) {
        screenEffects->UpdateItems(dt);
        screenEffects->MarkDirty();
    }
    effectsLayer.UpdateItems(dt);
    effectsLayer.MarkDirty();
    if (winEffect)
        winEffect->Update(dt);
}

void LevelScene::UpdateFireworks(int dt)
{
    for (const std::unique_ptr<NSprayEffect>& firework : fireworks)
        firework->Update(dt);
}

void LevelScene::UpdateScenery(int dt)
{
    quake.Update(dt);
    water.Update(dt);
}

void LevelScene::UpdateAtmosphere(int dt)
{
    fog.Update(dt);
    weather.Update(dt);
}

// Everything here moves by the level's running time, so it stands still whenever the board does
// not make this call.
void LevelScene::UpdateRunning(int runningMs)
{
    overImages.Update(runningMs);
    tooltip.Update(runningMs);
    crosses.Update(runningMs);
    particleEffects.Update(runningMs);
    adoptedEffects.Update(runningMs);
}

// Only aims the fireworks; StartFirework sets one off by its index in this list. Existing effects
// are reused: going from 3 places to 5 re-aims three and makes two, going from 3 to 2 destroys the
// last.
void LevelScene::PlaceFireworks(const std::vector<BoardPoint>& places)
{
    fireworks.resize(places.size());
    for (size_t i = 0; i < places.size(); i++) {
        if (!fireworks[i])
            fireworks[i] = std::make_unique<NSprayEffect>();
        fireworks[i]->SetEffect("SaluteVictoryBlue", places[i].x, places[i].y);
    }
}

void LevelScene::StartFirework(int index)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge index. Indexes
    // outside the list are ignored.
    if (index >= 0 && static_cast<size_t>(index) < fireworks.size())
        fireworks[static_cast<size_t>(index)]->Start();
}

void LevelScene::StartWinEffect()
{
    // Made at the first win and kept after StopWinEffect, so later wins start the same object.
    if (!winEffect)
        winEffect = std::make_unique<WinEffect>();
    winEffect->Start();
}

void LevelScene::StopWinEffect()
{
    if (winEffect)
        winEffect->Stop();
}

bool LevelScene::IsWinEffectActive()
{
    return winEffect && winEffect->IsActive();
}

void LevelScene::ShowClickWidget(Vela::Widget& levelBoard)
{
    if (!clickWidget)
        clickWidget = std::make_unique<ClickWidget>();
    clickWidget->RefreshTexts();
    clickWidget->Resize(0, 0, levelBoard.width, levelBoard.height);
    clickWidget->escapeTarget = &levelBoard;
    // The check lets the widget be shown twice in a row without becoming the board's child twice.
    if (!levelBoard.HasWidget(clickWidget.get()))
        levelBoard.AddWidget(clickWidget.get());
    clickWidget->effect.Start();
    // A board that is not under a widget manager has nobody to give the focus, so the widget is
    // shown without it.
    if (levelBoard.manager)
        levelBoard.manager->SetFocus(clickWidget.get());
}

// Takes the widget off the board but does not destroy it: the scene still owns it and adds the
// same one at the next show.
void LevelScene::HideClickWidget(Vela::Widget& levelBoard)
{
    if (!clickWidget)
        return;
    clickWidget->effect.Stop();
    if (levelBoard.HasWidget(clickWidget.get()))
        levelBoard.RemoveWidget(clickWidget.get());
}

void LevelScene::ShowEveningRibbon(const std::wstring& text)
{
    if (board) {
        ribbon.rightLimit = board->width;
        ribbon.bottomLimit = board->height;
    }
    ribbon.font = Vela::GetFontById("FONT_MENU_BROWN_14");
    ribbon.Show(2, 10.0f, -20.0f, false, text);
}

void LevelScene::ShowTooltipOverRect(int x, int y, int width, int height, int background, const std::wstring& text)
{
    tooltip.ShowOverRect(Vela::Rect(x, y, width, height), background, text);
}

void LevelScene::ShowTooltipAt(int x, int y, int background, const std::wstring& text)
{
    tooltip.ShowAt(x, y, background, text);
}

void LevelScene::LaunchTaskComet(const std::string& tag, float x, float y, float targetX, float targetY)
{
    effectsLayer.LaunchTaskComet(tag, x, y, targetX, targetY);
}

void LevelScene::LaunchTeleportComet(const std::string& tag, float x, float y, float targetX, float targetY)
{
    effectsLayer.LaunchTeleportComet(tag, x, y, targetX, targetY);
}

// Shifts the point by the board's position: with the board at (0, 54), the board point (100, 200)
// becomes (100, 254) on the screen. Without a linked layer or a board no comet is launched.
void LevelScene::LaunchBonusComet(int kind, int timeMs, float x, float y)
{
    // The layer spans the screen the board is a part of.
    if (screenEffects && board)
        screenEffects->LaunchBonusComet(kind, timeMs, x + static_cast<float>(board->x),
                                        y + static_cast<float>(board->y));
}

// The returned effect stays in the scene's pool, which ClearLevel empties, so the caller must
// neither delete it nor keep it beyond the level.
NSprayEffect* LevelScene::CreateSprayEffect(const std::string& name, float x, float y)
{
    NSprayEffect* effect = particleEffects.GetFreeItem();
    effect->SetEffect(name, x, y);
    effect->Start();
    return effect;
}

void LevelScene::StartCrossEffect(float x, float y)
{
    CrossEffect* cross = crosses.GetFreeEffect();
    // The cast drops the fraction: 12.9 becomes 12.
    cross->positionX = static_cast<int32_t>(x);
    cross->positionY = static_cast<int32_t>(y);
    cross->Start();
}

// Answers true for whatever it is given. From here on UpdateRunning steps the effect and
// DrawEffects draws it.
bool LevelScene::AdoptEffect(Vela::IMoveItem* effect)
{
    adoptedEffects.Add(effect);
    return true;
}

// Draws the bare picture without the water's own drawing, which DrawBackground goes through.
void LevelScene::DrawBackgroundPicture(Vela::Graphics& graphics)
{
    graphics.DrawImage(water.GetBackground(), 0, 0);
}

// The snapshot goes with the shake: once the quake has ended nothing of it
// stays on the board.
void LevelScene::DrawEarthquake(Vela::Graphics& graphics)
{
    if (quake.IsActive())
        quake.Draw(graphics);
}

bool LevelScene::GetEarthquakeShift(int& dx, int& dy)
{
    // Both shifts are written whatever the answer is, and cut towards zero, so an offset of 0.9 or
    // -0.9 gives 0.
    dx = static_cast<int>(quake.GetOffsetX());
    dy = static_cast<int>(quake.GetOffsetY());
    return quake.IsShaking();
}

void LevelScene::DrawOverImages(Vela::Graphics& graphics, bool roadLayer)
{
    if (roadLayer)
        overImages.DrawRoadLayer(graphics);
    else
        overImages.DrawTopLayer(graphics);
}

void LevelScene::DrawEffects(Vela::Graphics& graphics)
{
    // The order is the stacking: the fog comes last and so covers the particles and the board's
    // comets.
    particleEffects.Draw(&graphics);
    adoptedEffects.Draw(&graphics);
    effectsLayer.Draw(&graphics);
    fog.Draw(graphics);
}

void LevelScene::DrawMessages(Vela::Graphics& graphics, int boardWidth, int boardHeight)
{
    tooltip.Draw(&graphics);
    crosses.Draw(&graphics, 0.0f, 0.0f);
    // The win effect is centred on the board by whole pixels: a height of 715 gives 357.
    if (winEffect)
        winEffect->Draw(&graphics, static_cast<float>(boardWidth >> 1), static_cast<float>(boardHeight >> 1));
}

void LevelScene::DrawFireworks(Vela::Graphics& graphics)
{
    for (const std::unique_ptr<NSprayEffect>& firework : fireworks)
        firework->Render(&graphics);
}

void LevelScene::DrawRibbon(Vela::Graphics& graphics)
{
    if (ribbon.IsAlive())
        ribbon.Draw(&graphics);
}

namespace {

// One null stands for three cases: no board, no level manager, or a manager that is not an
// ILevelClock. The callers need only one test.
ILevelClock* LevelClockOfBoard(LevelBoard* board)
{
    return board ? dynamic_cast<ILevelClock*>(RawPtr(board->GetLevelManager())) : nullptr;
}

} // namespace

// Without a clock the answer is false and x and y are left as they came.
bool LevelScene::ReserveBonusSlot(int bonusKind, float& x, float& y)
{
    ILevelClock* clock = LevelClockOfBoard(board);
    return clock && clock->ReserveBonusSlot(bonusKind, x, y);
}

void LevelScene::ActivateBonus(int bonusKind, int bonusTime)
{
    if (ILevelClock* clock = LevelClockOfBoard(board))
        clock->ActivateBonus(bonusKind, bonusTime);
}

// True means the item was found, even if it was already visible.
bool LevelScene::ShowItemByTag(const std::string& tag)
{
    if (!board)
        return false;
    counted::ptr<BoardItem> item = board->FindItemByTag(tag);
    if (!item.IsValid())
        return false;
    item->SetVisible(true);
    return true;
}
