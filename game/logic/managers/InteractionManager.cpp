/*
 * Handles presses and moves of the pointer on a running board. Both paths store the position, test
 * for fog and pick an item; a press then goes on to the interaction test, the tooltip and the
 * units manager, a move to the highlight and the hover tooltip. They share one tooltip state, made
 * of hovered item, text and pin, which decides whether a tip is shown anew or left standing.
 * Resource, cell and building events replay the last move, so the feedback stays current under a
 * resting pointer.
 */
#include "game/logic/managers/InteractionManager.h"

#include "framework/util/Vec2.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/managers/IUnitsRoster.h"
#include "game/board/stock/Resources.h"
#include "game/items/Animal.h"
#include "game/items/LevelItem.h"
#include "game/items/Rope.h"
#include "game/items/buildings/Building.h"
#include "game/logic/units/UnitsManager.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

namespace {

constexpr float kFogTipMoveDistance = 200.0f;
constexpr int32_t kBuildingBroken = 1;
constexpr int32_t kWarningBackground = 1;
// Every accepted click is announced with this id (teleports react to it).
constexpr int32_t kClickAccepted = GameEventId::kTeleportClicked;

LevelItem* AsLevelItem(const BoardItem* item)
{
    return dynamic_cast<LevelItem*>(const_cast<BoardItem*>(item));
}

} // namespace

const std::vector<std::string>& InteractionManager::ClickableKinds()
{
    static const std::vector<std::string> kinds { "KEY",      "TELEPORT",        "GUARD",  "ROPE",     "LADDER",
                                                  "BONUS",    "RES_GENERATOR",   "ARTEFAKT", "BUILDING", "BUILDING_BROKEN",
                                                  "BRIDGE",   "RESOURCE",        "OBSTACLE", "TREE" };
    return kinds;
}

InteractionManager::InteractionManager() : clickableKinds(ClickableKinds())
{
    EventsManager::Instance()->AddListener(this);
}

InteractionManager::~InteractionManager()
{
    EventsManager::Leave(this);
}

bool InteractionManager::IsClickable(const std::string& kind) const
{
    return std::find(clickableKinds.begin(), clickableKinds.end(), kind) != clickableKinds.end();
}

bool InteractionManager::AnimalActive() const
{
    return board->QueryAnimalsManagerFlag();
}

bool InteractionManager::IsCellUnderFogged(int x, int y) const
{
    // The row comes first: y picks the row and x the column, so swapped arguments would test
    // another cell.
    return board->IsCellFogged(y / LevelBoard::kCellSize, x / LevelBoard::kCellSize);
}

InteractionManager::ItemPtr InteractionManager::PickItem(int x, int y) const
{
    // An over-image's tied item wins whatever lies on top of it, seen or not.
    const std::string overTag = board->GetScene().GetOverImageTagAt(x, y);
    if (!overTag.empty())
        if (ItemPtr item = board->FindItemByOverTag(overTag); item.IsValid())
            return item;
    const LevelBoard::ItemList& items = board->GetItems();
    // Walked from the back, because items later in the list count as lying on top; the first
    // visible hit wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->HitTest(x, y) && (*it)->IsVisible())
            return *it;
    return {};
}

// Tells whether a click could start work now. While an animal is active nothing but an animal
// passes; without one the animal is refused and the clickable kinds go on to the tests for free
// units, access and stock. A null item, or one that is not a LevelItem, is refused.
bool InteractionManager::CanInteract(const BoardItem* item)
{
    LevelItem* levelItem = AsLevelItem(item);
    if (!levelItem || levelItem->breakPending)
        return false;
    std::string kind = levelItem->GetKindTag();
    // The local copy alone becomes BUILDING_BROKEN, while the tag tested below stays BUILDING. A
    // broken building thereby skips the pending-work test in CanInteractWithKind and passes once
    // the common tests do.
    if (kind == "BUILDING" && levelItem->GetBuildingStatus() == kBuildingBroken)
        kind = "BUILDING_BROKEN";
    if (!IsClickable(levelItem->GetKindTag()))
        return levelItem->GetKindTag() == "ANIMAL" && AnimalActive();
    if (AnimalActive())
        return false;
    auto* units = dynamic_cast<IUnitsRoster*>(RawPtr(board->GetUnitsManager()));
    if (!units)
        throw new counted::NullPointerException();
    const ResourceAmounts needs = levelItem->GetNeeds();
    if (units->GetFreeUnitsCount() == 0 || !levelItem->IsActive() || !levelItem->IsAccessible() ||
        !Resources::Instance().HasEnough(needs.food, needs.wood, needs.stones, needs.gold, needs.water))
        return false;
    return CanInteractWithKind(*levelItem, kind);
}

bool InteractionManager::CanInteractWithKind(const LevelItem& item, const std::string& kind)
{
    if (kind == "BUILDING")
        return BuildingHasPendingWork(item);
    if (kind == "RES_GENERATOR") {
        const GeneratorFacts facts = item.GetGeneratorFacts();
        return facts.bush && facts.productPresent;
    }
    return true;
}

bool InteractionManager::ShowFogTip(int x, int y, bool pinned)
{
    const Vela::TooltipText tip = board->GetEpisodeTip();
    // A new text or a leftover hovered item shows the tip in both cases. Otherwise a press shows
    // it when it is not pinned yet, and a move shows it once the pointer is more than 200 pixels
    // from the anchor: from (100, 100), a move to (300, 100) is exactly 200 and changes nothing,
    // while (301, 100) shows it again.
    const bool show = pinned ? (hoveredItem.IsValid() || tip.text != tooltipText || !tooltipPinned)
                             : (hoveredItem.IsValid() || tip.text != tooltipText ||
                                Vec2(anchorX - static_cast<float>(x), anchorY - static_cast<float>(y)).Length() >
                                    kFogTipMoveDistance);
    if (!show)
        return false;
    tooltipText = tip.text;
    tooltipPinned = pinned;
    // With no item hovered, the next item outside the fog counts as new and gets its tooltip. The
    // anchor set below restarts the distance measure at this point.
    hoveredItem.Release();
    anchorX = static_cast<float>(x);
    anchorY = static_cast<float>(y);
    board->ShowTooltipAt(x, y, tip.backgroundIndex, tip.text);
    return true;
}

void InteractionManager::OnMouseDown(int x, int y)
{
    if (!board->IsRunning())
        return;
    lastX = x;
    lastY = y;
    if (IsCellUnderFogged(x, y)) {
        ShowFogTip(x, y, true);
        return;
    }
    const ItemPtr item = PickItem(x, y);
    if (!item.IsValid()) {
        board->StartCrossEffect(static_cast<float>(x), static_cast<float>(y));
        return;
    }
    LevelItem* levelItem = AsLevelItem(RawPtr(item));
    if (!levelItem)
        return;
    // Neither answer ends the method: the tooltip and the hand-over to the units manager or the
    // animal follow in both cases.
    if (CanInteract(levelItem))
        EventsManager::Instance()->PostEvent(kClickAccepted, this, 0);
    else
        HandleRefusal(*levelItem, x, y);
    ShowClickTooltip(item, *levelItem);
    // The units manager makes its own tests, whatever the answer above.
    if (IsClickable(levelItem->GetKindTag()) && !AnimalActive())
        PassClickToUnits(item);
    else if (levelItem->GetKindTag() == "ANIMAL")
        KickAnimal(item);
}

void InteractionManager::HandleRefusal(const LevelItem& item, int x, int y)
{
    if (item.GetKindTag() == "TELEPORT" && !item.IsHidden() && item.IsVisible())
        EventsManager::Instance()->PostCompleteEvent(GameEventId::kFirstClick, this, item.GetTag(), 0);
    board->StartCrossEffect(static_cast<float>(x), static_cast<float>(y));
}

void InteractionManager::ShowClickTooltip(const ItemPtr& item, LevelItem& levelItem)
{
    const Vela::TooltipText tip = levelItem.GetTooltip(true);
    // A tip already pinned to this item stays. The test after it also returns when the text is the
    // one on show, so a hover tip with the same words keeps its item and is not turned into a
    // pinned one.
    if (RawPtr(hoveredItem) == RawPtr(item) && tooltipPinned)
        return;
    if (tip.text == tooltipText)
        return;
    tooltipText = tip.text;
    tooltipPinned = true;
    hoveredItem = item;
    board->ShowTooltipOverRect(levelItem.centerX, levelItem.centerY, levelItem.halfWidth, levelItem.halfHeight,
                               tip.backgroundIndex, tip.text);
}

void InteractionManager::OnMouseMove(int x, int y)
{
    if (!board->IsRunning())
        return;
    lastX = x;
    lastY = y;
    if (IsCellUnderFogged(x, y)) {
        ShowFogTip(x, y, false);
        return;
    }
    // Moves outside the fog take the anchor along, so on entering the fog ShowFogTip measures from
    // the last clear point.
    anchorX = static_cast<float>(x);
    anchorY = static_cast<float>(y);
    const ItemPtr item = PickItem(x, y);
    if (!item.IsValid()) {
        // The hovered item and the pin stay: only the text is forgotten.
        tooltipText.clear();
        board->GetScene().HideTooltip();
        board->SetHighlightedItem({});
        return;
    }
    if (item->IsActive())
        board->SetHighlightedItem(item);
    if (LevelItem* levelItem = AsLevelItem(RawPtr(item)))
        ShowHoverTooltip(item, *levelItem);
}

void InteractionManager::ShowHoverTooltip(const ItemPtr& item, LevelItem& levelItem)
{
    Vela::TooltipText tip = levelItem.GetTooltip(false);
    if (AnimalActive() && levelItem.GetKindTag() != "ANIMAL")
        tip.backgroundIndex = kWarningBackground;
    // On the same item an unchanged text or a pin keeps the tip as it is, while another item
    // replaces even a pinned tip and ends the pin. Empty ground clears the text, so an unpinned
    // tip is shown again on return.
    if (RawPtr(hoveredItem) == RawPtr(item) && (tip.text == tooltipText || tooltipPinned))
        return;
    tooltipText = tip.text;
    tooltipPinned = false;
    hoveredItem = item;
    // Over a rope's far end the tip stands over that end, not the rope.
    ItemBox box { levelItem.centerX, levelItem.centerY, levelItem.halfWidth, levelItem.halfHeight };
    // The test for the far end relies on lastX and lastY, which OnMouseMove stores before it calls
    // this method.
    if (const auto* rope = dynamic_cast<const Rope*>(&levelItem); rope && rope->HitTestEnd(lastX, lastY))
        rope->GetSecondHitBox(box);
    board->ShowTooltipOverRect(box.centreX, box.centreY, box.halfWidth, box.halfHeight, tip.backgroundIndex, tip.text);
}

void InteractionManager::ForgetTooltip()
{
    tooltipText.clear();
    tooltipPinned = false;
    hoveredItem.Release();
}

void InteractionManager::OnEvent(Event* event)
{
    switch (event->GetId()) {
    case GameEventId::kFoodChanged:
    case GameEventId::kGoldChanged:
    case GameEventId::kWoodChanged:
    case GameEventId::kStonesChanged:
    case GameEventId::kWaterChanged:
    case GameEventId::kBoardCellsChanged:
        OnMouseMove(lastX, lastY);
        break;
    case GameEventId::kBuildingUpgraded:
    case GameEventId::kBuildingWorkStarted:
        // A building under the pointer that changes gets a fresh tooltip,
        // even over a pinned one.
        if (!hoveredItem.IsValid() || RawPtr(hoveredItem) == event->GetSender() ||
            static_cast<void*>(AsLevelItem(RawPtr(hoveredItem))) == event->GetSender()) {
            // Forgetting must come before the replay: with the old item and pin still in place,
            // ShowHoverTooltip would return early and keep the stale tip.
            ForgetTooltip();
            OnMouseMove(lastX, lastY);
        }
        break;
    default:
        break;
    }
}

void InteractionManager::PassClickToUnits(const ItemPtr& item)
{
    auto* units = dynamic_cast<UnitsManager*>(RawPtr(board->GetUnitsManager()));
    if (!units)
        throw new counted::NullPointerException();
    units->OnItemClicked(counted::ptr<LevelItem>(item));
}

void InteractionManager::KickAnimal(const ItemPtr& item)
{
    if (auto* animal = dynamic_cast<Animal*>(RawPtr(item)))
        animal->Kick();
}

bool InteractionManager::BuildingHasPendingWork(const LevelItem& item) const
{
    // An item tagged BUILDING that is not a Building counts as having no work, and CanInteract
    // then refuses the click.
    const auto* building = dynamic_cast<const Building*>(&item);
    return building && building->HasPendingWork();
}
