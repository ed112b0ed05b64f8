/*
 * Advances and draws the valley and answers the mouse. UpdateFraction turns frame fractions into
 * whole milliseconds, steps the scene and then the items, and last flushes the additions and
 * removals that those steps queued. Items live in board pixels, 54 above the widget's own, so Draw
 * and MouseMove both convert by kTopOffset. A click ends the scripted reveal early by applying the
 * pending lists at once.
 */
#include "game/board/valley/NValleyField.h"

#include "ui/graphics/Graphics.h"
#include "toolkit/events/EventsManager.h"
#include "ui/graphics/Rect.h"

void NValleyField::Update() { Vela::Widget::Update(); }

void NValleyField::UpdateFraction(float frame)
{
    // The part below a millisecond is carried over: a frame of 1.67 gives 16.7, so 16 ms now and
    // 0.7 kept, and the next one gives 17.4, so 17 ms.
    const float t = frame * 10.0f + timeRemainder;
    const int dt = static_cast<int>(t);
    timeRemainder = t - static_cast<float>(dt);
    // Everything waits while the valley tutorial is open.
    if (!visible || valleyHost.IsValleyTutorialOpen())
        return;
    // Events go ahead of the worker generator, which takes its tasks from the list that OnEvent
    // fills.
    EventsManager::Instance()->ProcessEvents();
    StepScene(dt);
    StepItems(dt);
    FlushRemovedItems();
    FlushNewItems();
    // Cleared after each step, so managers and items receive just this step's time and not a
    // growing total.
    accumulatedMs = 0;
    tooltip.Update(dt);
    MarkDirty();
}

void NValleyField::StepScene(int dt)
{
    if (ribbons)
        ribbons->UpdateRibbons(dt);
    workerAnimation.Update(dt);
    GetScene().UpdateEffects(dt);
    sequence.Update(dt);
    workerGenerator.Update(dt);
    if (statueEffect)
        statueEffect->Update(dt);
    GetScene().UpdateScenery(dt);
}

void NValleyField::StepItems(int dt)
{
    // The loops run over copies, so an update that changes the board's list cannot invalidate the
    // iteration.
    for (const ItemPtr& item : ItemList(GetItems()))
        item->UpdateVisuals(dt);
    for (const ItemPtr& item : ItemList(GetDecorations()))
        item->Update(dt);
    accumulatedMs += dt;
    stepCount++;
    for (ManagerSlot slot : {ManagerSlot::Buildings, ManagerSlot::Units, ManagerSlot::Fish, ManagerSlot::Bird})
        if (counted::ptr<BaseManager> manager = GetManager(slot); manager.IsValid())
            manager->Update(accumulatedMs);
    for (const ItemPtr& item : ItemList(GetItems()))
        item->Update(accumulatedMs);
}

void NValleyField::Draw(Vela::Graphics* graphics)
{
    if (!visible || !graphics)
        return;
    Vela::Graphics& g = *graphics;
    g.PushState();
    GetScene().DrawBackground(g);
    // The items stand in screen pixels while the widget starts 54 lower.
    g.Translate(0, -kTopOffset);
    // The two row passes enclose the decorations and the buildings' upper parts, so the second
    // pass covers them. The worker, effects and birds come later, and the tooltip is last, on top
    // of everything.
    MutableDrawOrder().DrawValleyRows(g, true);
    for (const ItemPtr& item : GetDecorations())
        item->Draw(graphics);
    for (const ItemPtr& item : GetItems())
        if (item->GetType() == "building")
            item->DrawUpperPart(graphics);
    MutableDrawOrder().DrawValleyRows(g, false);
    if (workerVisible)
        workerAnimation.Draw(graphics);
    GetScene().DrawEffects(g);
    if (statueEffect)
        statueEffect->Draw(graphics);
    if (counted::ptr<BaseManager> birds = GetManager(ManagerSlot::Bird); birds.IsValid())
        birds->Draw(graphics);
    tooltip.Draw(graphics);
    g.PopState();
}

void NValleyField::MouseMove(int x, int y)
{
    // Widget y 100 is board y 154, the reverse of the shift in Draw.
    ItemPtr item = FindItemAt(x, y + kTopOffset);
    if (item.IsValid())
        UpdateItemTip(item);
    else
        HideItemTip();
}

void NValleyField::MouseDown(int x, int y, int button, int clickCount)
{
    (void)x, (void)y;
    if (!interactive || button != 0 || clickCount != 1)
        return;
    // The sequence is stopped first, so its "complete" signal no longer comes and the button has
    // to be shown here. Where a signal has already applied a list, that list is empty and its call
    // changes nothing.
    sequence.Stop();
    ApplyNewItems();
    ApplyUpdatedItems();
    SetNextVisible(true);
}

NValleyField::ItemPtr NValleyField::FindItemAt(int x, int y) const
{
    const ItemList& all = GetItems();
    // The list is searched from its end, so of two overlapping items the later one is found.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->HitTest(x, y))
            return *it;
    return {};
}

void NValleyField::UpdateItemTip(const ItemPtr& item)
{
    const std::string type = item->GetType();
    const std::string subtype = item->GetSubtype();
    const bool hasTip = type == "building" || type == "bridge" || type == "artefakt" || type == "animation"
        || subtype == "sculpture" || subtype == "totem";
    if (!hasTip)
        return;
    std::wstring text = valleyItems.GetTooltip(*item);
    // Returning here keeps the tip from being shown again on every mouse move over the same item.
    const bool sameItem = tipItem.IsValid() && RawPtr(tipItem) == RawPtr(item);
    if (sameItem || text == tipText)
        return;
    bool red = false;
    if (type == "building")
        red = item->GetBuildingStatus() == 2;
    else if (type == "bridge")
        red = !item->IsCompleted();
    // A sculpture's text is put together from its frame: 0 adds the broken line, 1 to 10 the
    // in-progress line, and 11 leaves the name alone.
    if (subtype == "sculpture") {
        const int stage = valleyItems.GetFrame(*item);
        text = Text(item->GetTemplateAttr("text"));
        if (stage == 0)
            text += L"\n" + Text("GAME_SCULPTURE_BROKEN");
        else if (stage != kFinishedStage)
            text += L"\n" + Text("GAME_SCULPTURE_INPROGRESS");
    }
    tipText = text;
    tipItem = item;
    const Vela::Rect rect(item->centerX, item->centerY, item->halfWidth, item->halfHeight);
    // The colour prefix goes only into the displayed string; tipText stays plain so that it can be
    // compared with the next item's text.
    tooltip.ShowOverRect(rect, 0, (red ? L"^ff0000^" : L"^157800^") + text);
}

void NValleyField::HideItemTip()
{
    // Text and item are both forgotten, otherwise coming back to the same item would count as
    // unchanged and show no tip.
    tipText.clear();
    tipItem.Release();
    tooltip.Hide();
}
