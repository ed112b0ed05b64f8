#include "game/board/board/LevelBoard.h"

#include "framework/resources/ResourceErrorSource.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/IInteractionRules.h"
#include "game/board/managers/IUnitsRoster.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

namespace {

// Differences are taken unsigned, so a clock that wraps or steps back gives
// the cap, not a negative step.
int32_t CappedSince(uint32_t now, uint32_t then)
{
    return static_cast<int32_t>(std::min<uint32_t>(now - then, LevelBoard::kMaxTickMs));
}

} // namespace

void LevelBoard::Update()
{
    Vela::Widget::Update();
    const uint32_t now = clock();
    const int32_t dt = CappedSince(now, lastTickTime);
    const uint32_t sinceRedraw = static_cast<uint32_t>(CappedSince(now, lastRedrawTime));
    lastTickTime = now;
    if (paused) {
        MarkDirty();
        return;
    }
    try {
        EventsManager::Instance()->ProcessEvents();
        UpdateAnimations(dt);
        if (running)
            UpdateRunning(dt);
        else if (won)
            UpdateManager(ManagerSlot::Units, dt);
        UpdateRedraw(now, sinceRedraw);
    } catch (counted::NullPointerException* error) {
        // A missing manager or cell cuts this tick short; its running time
        // stays pending for the next one.
        delete error;
    } catch (const Vela::ResourceManagerException& error) {
        // The tick's pictures are those the level and its templates name.
        Vela::ThrowNamingSourceFile(error, settingsSource && !settingsSource->FileName().empty()
                                               ? Vela::ConvertToWString("res/xml/levels/" + settingsSource->FileName())
                                               : std::wstring());
    }
}

void LevelBoard::UpdateAnimations(int dt)
{
    scene->UpdateEffects(dt);
    if (won) {
        scene->UpdateFireworks(dt);
        fireworkSignals.Update(dt);
    }
    scene->UpdateScenery(dt);
    for (const ItemPtr& item : ItemList(items))
        item->UpdateVisuals(dt);
    for (const ItemPtr& item : ItemList(decorations))
        item->Update(dt);
    UpdateManager(ManagerSlot::Fish, dt);
    UpdateManager(ManagerSlot::Animals, dt);
    scene->UpdateAtmosphere(dt);
    tweens.Step(dt);
}

void LevelBoard::UpdateRunning(int dt)
{
    pendingRunningMs += dt;
    static constexpr ManagerSlot order[] = {ManagerSlot::Interaction, ManagerSlot::Buildings, ManagerSlot::Units,
                                            ManagerSlot::Level,       ManagerSlot::Resources, ManagerSlot::Tutorials,
                                            ManagerSlot::Help,        ManagerSlot::Bonus,     ManagerSlot::Broke};
    for (ManagerSlot slot : order)
        UpdateManager(slot, pendingRunningMs);
    scene->UpdateRunning(pendingRunningMs);
    for (const ItemPtr& item : ItemList(items))
        if (!item->IsKind("ANIMAL"))
            item->Update(pendingRunningMs);
    FlushRemovedItems();
    FlushNewItems();
    pendingRunningMs = 0;
}

void LevelBoard::UpdateManager(ManagerSlot slot, int dt)
{
    GetManager(slot)->Update(dt); // a missing manager raises
}

void LevelBoard::UpdateRedraw(uint32_t now, uint32_t sinceRedraw)
{
    if (sinceRedraw < static_cast<uint32_t>(kRedrawMs))
        return;
    lastRedrawTime = now;
    MarkDirty();
    CheckUnitsHome();
}

void LevelBoard::CheckUnitsHome()
{
    if (!waitingForUnits)
        return;
    IUnitsRoster& units = Units();
    if (units.GetFreeUnitsCount() != units.GetUnitsCount())
        return;
    // Cleared before posting, so the level is won once.
    waitingForUnits = false;
    EventsManager::Instance()->PostEvent(GameEventId::kLevelWon, this, 0);
    units.MakeUnitsHappy();
}

void LevelBoard::UpdateFraction(float fraction)
{
    Vela::Widget::UpdateFraction(fraction);
    birdStep = fraction * 10.0f;
    // Called by the widget manager, outside the tick's catch: a board
    // without a bird manager simply has no birds.
    if (counted::ptr<BaseManager> birds = GetManager(ManagerSlot::Bird); !paused && birds.IsValid())
        birds->Update(static_cast<int>(birdStep));
}

void LevelBoard::MouseDown(int x, int y, int button, int clickCount)
{
    Vela::Widget::MouseDown(x, y, button, clickCount);
    if (paused)
        return;
    if (scene->IsWinEffectActive())
        ShowStatistics();
    // Every button acts alike: the interaction manager gets the point only.
    if (auto* rules = dynamic_cast<IInteractionRules*>(RawPtr(GetManager(ManagerSlot::Interaction))))
        rules->OnMouseDown(x, y);
}

void LevelBoard::MouseUp(int x, int y, int button, int clickCount)
{
    Vela::Widget::MouseUp(x, y, button, clickCount);
}

void LevelBoard::MouseMove(int x, int y)
{
    Vela::Widget::MouseMove(x, y);
    if (paused || !running || won)
        return;
    if (auto* rules = dynamic_cast<IInteractionRules*>(RawPtr(GetManager(ManagerSlot::Interaction))))
        rules->OnMouseMove(x, y);
}
