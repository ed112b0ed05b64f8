/*
 * Decides when a tutorial popup opens and which arrows stand on the board with it. Queued records
 * reach CheckEvent through ProcessQueue; a record that fits a step not yet shown retires the old
 * arrows, brings up the new ones and opens the popup. A slot is a tag in arrowTags plus, if the
 * target was found, an arrow in arrows. An arrow told to hide moves to the hiding list, where it
 * is still updated and drawn until its fade ends. InitWithLevel has to run first, as it supplies
 * the board and the steps.
 */
#include "game/logic/companions/TutorialsManager.h"

#include "framework/app/FatalError.h"
#include "framework/app/GlobalValues.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/board/stock/Resources.h"
#include "game/logic/companions/BrokeManager.h"
#include "game/logic/managers/LogicGlobals.h"
#include "toolkit/events/EventsManager.h"
#include "ui/xml/XmlValues.h"

namespace {

// A find stays on the board once dug up, showing its empty hole: a step
// sending the player to one already found would point at nothing to do.
bool IsFoundAlready(const BoardItem& item)
{
    return item.GetType() == "artefakt" && item.IsCompleted();
}

} // namespace

TutorialsManager::TutorialsManager(const Vela::GlobalValues* globalValues) : globals(globalValues)
{
    signals.listener = this;
}

TutorialsManager::TutorialsManager() : TutorialsManager(AppGlobals()) {}

TutorialsManager::~TutorialsManager()
{
    if (listening)
        EventsManager::Leave(this);
}

void TutorialsManager::SetupLevel(LevelBoard* owner, const LevelDescription& description, int)
{
    InitWithLevel(owner, description);
}

void TutorialsManager::InitWithLevel(LevelBoard* owner, const LevelDescription& description)
{
    Init(owner);
    clickCount = 0;
    // Init may run again for another level, so the flag keeps this object from being registered
    // twice; the destructor uses it to leave only if it had joined.
    if (!listening)
        EventsManager::Instance()->AddListener(this);
    listening = true;
    signals.Init("tutorials", 0, 0);
    signals.ClearSignals();
    queue.clear();
    steps = description.tutorialSteps;
    // The steps are shared with the description, so a flag set in an earlier play of the same
    // level would otherwise keep its step from showing again.
    for (const counted::ptr<TutorialTask>& step : steps)
        step->shown = false;
}

void TutorialsManager::Update(int dt)
{
    // Comes before the loops: a signal delivered from inside this call runs ProcessQueue, which
    // can move arrows into the hiding list, and that must not happen while the list is being
    // walked.
    signals.Update(dt);
    for (const std::unique_ptr<TutorialArrow>& arrow : arrows)
        if (arrow)
            arrow->Update(dt);
    for (const std::unique_ptr<TutorialArrow>& arrow : hiding)
        arrow->Update(dt);
    std::erase_if(hiding, [](const std::unique_ptr<TutorialArrow>& arrow) { return arrow->IsDone(); });
}

void TutorialsManager::Draw(Vela::Graphics* graphics)
{
    for (const std::unique_ptr<TutorialArrow>& arrow : arrows)
        if (arrow)
            arrow->Draw(graphics);
    for (const std::unique_ptr<TutorialArrow>& arrow : hiding)
        arrow->Draw(graphics);
}

void TutorialsManager::OnSignal(std::string, std::string signalName)
{
    if (signalName == "time_bar")
        ProcessQueue(false);
}

// For events that need an answer at once: only this record is checked, and it is dropped if no
// step wants it. Older records keep their order and wait.
void TutorialsManager::PushFront(EventData record)
{
    queue.push_front(std::move(record));
    ProcessQueue(true);
}

void TutorialsManager::PushBack(EventData record)
{
    queue.push_back(std::move(record));
}

// After the first record the walk goes on behind the new front: that one
// stays queued for a later pass (the tutorial content is timed by this).
void TutorialsManager::ProcessQueue(bool firstOnly)
{
    size_t position = 0;
    while (position < queue.size()) {
        // A copy, because the erase on the next line destroys the queued element. With A, B, C, D
        // queued and no step firing, A is checked and dropped, then C and D from behind B, and B
        // alone is left.
        const EventData record = queue[position];
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(position));
        if (CheckEvent(record) || firstOnly)
            return;
        position = 1;
        if (queue.size() <= 1)
            return;
    }
}

// The order of the steps matters. An item the stock cannot pay for returns before the shown flag
// is set, so the step stays open for a later record, though this record is used up.
bool TutorialsManager::CheckEvent(const EventData& record)
{
    const counted::ptr<TutorialTask> step = FindStep(record);
    if (!step.IsValid() || !CanPayFor(record))
        return false;
    step->shown = true;
    // A step whose arrows point at nothing left to do is used up without showing.
    if (!HasArrowTarget(*step))
        return false;
    // The popup covers the board: a hovered item's tip left standing would
    // show cut off at its edge, naming an item the player cannot see.
    board->GetScene().HideTooltip();
    // Has to precede ShowArrow, since it clears the tags of both slots. PointedArea in turn has to
    // follow ShowArrow, because it reads the areas of the new arrows.
    HideAllArrows();
    for (size_t slot = 0; slot < arrowTags.size() && slot < step->arrows.size(); slot++)
        if (!step->arrows[slot].first.empty())
            ShowArrow(slot, step->arrows[slot]);
    board->GetHost().OpenTutorial(step->image, step->text, PointedArea(*step));
    return true;
}

// The arrowed items with their arrows: what the popup must not hide.
Vela::Rect TutorialsManager::PointedArea(const TutorialTask& step) const
{
    Vela::Rect area;
    for (size_t slot = 0; slot < arrows.size() && slot < step.arrows.size(); slot++) {
        const std::string& tag = step.arrows[slot].first;
        counted::ptr<BoardItem> item;
        if (tag == "animal")
            item = CurrentAnimal();
        else if (!tag.empty() && tag != "time_bar")
            item = BrokeManager::FindItemByTag(*board, tag);
        // Turns centre and half sizes into a corner and full sizes: a centre of (100, 80) with
        // halves 20 and 15 gives corner (80, 65), 40 wide and 30 high.
        if (item.IsValid())
            area = area.Union({ item->centerX - item->halfWidth, item->centerY - item->halfHeight,
                                2 * item->halfWidth, 2 * item->halfHeight });
        if (arrows[slot])
            area = area.Union(arrows[slot]->GetArea());
    }
    return area;
}

// Steps are tried in level order and one matching condition is enough, so an earlier step wins
// when two wait for the same event. Empty when no step fits.
counted::ptr<TutorialTask> TutorialsManager::FindStep(const EventData& record) const
{
    for (const counted::ptr<TutorialTask>& step : steps) {
        if (step->shown)
            continue;
        for (const counted::ptr<TutorialCondition>& condition : step->conditions)
            if (Matches(*condition, record))
                return step;
    }
    return {};
}

// A reachable item points the player at work only once the stock can pay.
bool TutorialsManager::CanPayFor(const EventData& record) const
{
    if (record.kind != "is_accessible" || !record.item.IsValid())
        return true;
    return record.item->GetNeeds().IsCoveredBy(Resources::Instance().GetAmounts());
}

bool TutorialsManager::HasArrowTarget(const TutorialTask& step) const
{
    for (const TutorialTask::Arrow& entry : step.arrows) {
        // These two count as targets without a look at the board, so such a step shows even when
        // no animal is there at the moment; ShowArrow then leaves the slot without an arrow.
        if (entry.first == "animal" || entry.first == "time_bar")
            return true;
        const counted::ptr<BoardItem> item
            = entry.first.empty() ? counted::ptr<BoardItem>() : BrokeManager::FindItemByTag(*board, entry.first);
        if (item.IsValid() && !IsFoundAlready(*item))
            return true;
    }
    return false;
}

int32_t TutorialsManager::StockOfKind(const std::string& kind)
{
    const Resources& stock = Resources::Instance();
    if (kind == "resource_food")
        return stock.food;
    if (kind == "resource_wood")
        return stock.wood;
    if (kind == "resource_stones")
        return stock.stones;
    if (kind == "resource_gold")
        return stock.gold;
    if (kind == "resource_water")
        return stock.water;
    return -1;
}

bool TutorialsManager::Matches(const TutorialCondition& condition, const EventData& record)
{
    if (condition.type != record.kind)
        return false;
    // StockOfKind gives -1 for kinds that are not resources, which sends those on to the
    // comparisons below.
    if (const int32_t stock = StockOfKind(record.kind); stock >= 0) {
        // The stock now, not the amount the event carried.
        const std::string& wanted = condition.value;
        if (wanted.empty())
            return false;
        // Both signs include the limit itself: ">50" is met at a stock of 50, and "<5" at 5.
        // Without a sign the text must equal the stock's decimal form, so "20" is met at exactly
        // 20.
        if (wanted[0] == '>')
            return stock >= Vela::ParseDecimalPrefix(wanted.c_str() + 1);
        if (wanted[0] == '<')
            return stock <= Vela::ParseDecimalPrefix(wanted.c_str() + 1);
        return wanted == std::to_string(stock);
    }
    // Unlike the stock, this count was stored when the record was queued; later clicks do not
    // change it.
    if (record.kind == "clicks_action_complete")
        return record.value >= Vela::ParseDecimalPrefix(condition.value.c_str());
    return condition.tag == record.tag;
}

void TutorialsManager::HideSlot(size_t slot)
{
    // The tag is cleared even without an arrow, because ShowArrow sets it before it knows whether
    // the target exists.
    arrowTags[slot].clear();
    if (!arrows[slot])
        return;
    arrows[slot]->Hide();
    hiding.push_back(std::move(arrows[slot]));
}

void TutorialsManager::HideAllArrows()
{
    for (size_t slot = 0; slot < arrows.size(); slot++)
        HideSlot(slot);
}

void TutorialsManager::HideArrowsAt(const std::string& tag)
{
    // An empty tag does no harm here: it fits only free slots, and those hold no arrow to hide.
    for (size_t slot = 0; slot < arrows.size(); slot++)
        if (arrowTags[slot] == tag)
            HideSlot(slot);
}

TutorialArrow& TutorialsManager::NewArrow(size_t slot)
{
    // Does not go through HideSlot, which would clear the tag that ShowArrow has just set for the
    // new arrow.
    if (arrows[slot]) {
        arrows[slot]->Hide();
        hiding.push_back(std::move(arrows[slot]));
    }
    arrows[slot] = std::make_unique<TutorialArrow>();
    return *arrows[slot];
}

void TutorialsManager::ShowArrow(size_t slot, const TutorialTask::Arrow& entry)
{
    const auto& [tag, side] = entry;
    arrowTags[slot] = tag;
    if (tag == "animal") {
        if (counted::ptr<BoardItem> animal = CurrentAnimal(); animal.IsValid())
            NewArrow(slot).ShowAtItem(*animal, side);
        return;
    }
    // The time bar is no board item, so its point comes from the globals. The signal of the same
    // name ends in OnSignal, which then works through the queue.
    if (tag == "time_bar") {
        const float pointX = globals ? globals->GetFloat("TIMEBAR_TUT_X") : 0.0f;
        const float pointY = globals ? globals->GetFloat("TIMEBAR_TUT_Y") : 0.0f;
        NewArrow(slot).ShowAtPoint(pointX, pointY, side);
        signals.AddSignal("time_bar", globals ? globals->GetInteger("TIMEBAR_TUT_WAIT_TIME") : 0);
        signals.Start();
        return;
    }
    if (counted::ptr<BoardItem> item = BrokeManager::FindItemByTag(*board, tag); item.IsValid())
        NewArrow(slot).ShowAtItem(*item, side);
}

counted::ptr<BoardItem> TutorialsManager::CurrentAnimal() const
{
    // The animals manager is reached through the board and asked by interface. Having none that
    // offers it is fatal, while having no animal just now is normal and gives an empty pointer,
    // which callers must check.
    auto* animals = dynamic_cast<IAnimalsSource*>(RawPtr(board->GetAnimalsManager()));
    if (!animals)
        Vela::FatalError("TutorialsManager::CheckEvent AnimalsManager is not valid");
    return animals->GetCurrentAnimal();
}
