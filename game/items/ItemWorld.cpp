/*
 * Gives items one access point to the board, the stock and the sound player around them.
 * GetItemWorld returns the object set through SetItemWorld, or a static base object when none is
 * set, so items can call it without testing for null. The base methods stand for an absent board:
 * they ignore the board pointer and do nothing or give a neutral answer. PlaySound and CanAfford
 * are different, as the first reaches the real player and the second compares amounts.
 */
#include "game/items/ItemWorld.h"

#include "framework/media/NPlayer.h"
#include "game/board/board/BoardCell.h"
#include "game/items/LevelItem.h"

namespace {
// Being static, the fallback needs no setup and a reference to it stays good while the game runs.
ItemWorld baseWorld;
ItemWorld* installed = nullptr;
} // namespace

ItemWorld& GetItemWorld()
{
    return installed ? *installed : baseWorld;
}

// The pointer is kept but not owned: the world must outlive its use here, and null brings the base
// world back.
void SetItemWorld(ItemWorld* world)
{
    installed = world;
}

// Opaque white is also what the guards draw with when they are not shaded, so the shade changes
// nothing here.
Vela::Color ItemWorld::ShadeColor(LevelBoard*)
{
    return Vela::Color(255, 255, 255, 255);
}

bool ItemWorld::IsSelectedItem(LevelBoard*, const LevelItem*)
{
    return false;
}

bool ItemWorld::IsValleyBoard(LevelBoard*)
{
    return false;
}

bool ItemWorld::IsAnimalOnMap(LevelBoard*)
{
    return false;
}

void ItemWorld::HideAfterfireByTag(LevelBoard*, const std::string&, int32_t) {}

void ItemWorld::RemoveOverImage(LevelBoard*, const std::string&) {}

void ItemWorld::BlinkOverImage(LevelBoard*, const std::string&) {}

void ItemWorld::QueueItemRemoval(LevelBoard*, LevelItem*) {}

// Both outputs are written even without a board, so a caller's uninitialised variables become a 0
// by 0 grid and loops over it make no pass.
void ItemWorld::GetGridSize(LevelBoard*, int32_t& columns, int32_t& rows)
{
    columns = 0;
    rows = 0;
}

void ItemWorld::OccupyCell(LevelBoard*, int32_t, int32_t, LevelItem*) {}

void ItemWorld::FlagNotifyCell(LevelBoard*, int32_t, int32_t, LevelItem*, const counted::ptr<BoardItem>&) {}

EventPointer ItemWorld::Sender(LevelBoard*, LevelItem* item)
{
    return EventPointer(item);
}

bool ItemWorld::IsCellOfKind(LevelBoard*, int32_t, int32_t, int32_t)
{
    return false;
}

counted::ptr<BoardItem> ItemWorld::GetItemAt(LevelBoard*, int32_t, int32_t)
{
    return counted::ptr<BoardItem>();
}

void ItemWorld::QueueNewItem(LevelBoard*, const counted::ptr<LevelItem>&) {}

void ItemWorld::ReleaseItemCells(LevelBoard*, LevelItem*) {}

void ItemWorld::OccupyItemCells(LevelBoard*, LevelItem*) {}

// A factor of 1 leaves a speed or duration as it is; 0 would stall or divide by zero.
float ItemWorld::GetActionSpeedFactor(LevelBoard*)
{
    return 1.0f;
}

std::string ItemWorld::GetEpisode(LevelBoard*)
{
    return std::string();
}

bool ItemWorld::IsWaitingForUnits(LevelBoard*)
{
    return false;
}

// True, where the other fixed yes-or-no answers here are false: without units none can stand in
// the way.
bool ItemWorld::IsCellFreeOfUnits(LevelBoard*, int32_t, int32_t)
{
    return true;
}

bool ItemWorld::IsCellFogged(LevelBoard*, int32_t, int32_t)
{
    return false;
}

counted::ptr<LevelItem> ItemWorld::CreateLevelItem(LevelBoard*, const std::string&)
{
    return counted::ptr<LevelItem>();
}

// Stock and largest needs come out equal in an empty survey, so the first test in the food and
// gold helpers' Decide refuses a pile.
HelperSurvey ItemWorld::SurveyForHelpers(LevelBoard*)
{
    return {};
}

IAnimalsSource* ItemWorld::GetAnimalsSource(LevelBoard*)
{
    return nullptr;
}

ItemParticle* ItemWorld::CreateBoardParticle(LevelBoard*, const std::string&, float, float)
{
    return nullptr;
}

void ItemWorld::AdoptParticle(LevelBoard*, std::unique_ptr<ItemParticle>) {}

std::unique_ptr<ItemParticle> ItemWorld::MakeParticle(const std::string&, float, float)
{
    return nullptr;
}

void ItemWorld::LaunchBonusComet(LevelBoard*, int32_t, int32_t, float, float) {}

void ItemWorld::LaunchTaskComet(LevelBoard*, float, float, float, float, const std::string&) {}

void ItemWorld::PlaySound(const std::string& soundId)
{
    Vela::NPlayer::Instance()->PlaySound(soundId, false, 0);
}

bool ItemWorld::HasStock()
{
    return false;
}

ResourceAmounts ItemWorld::GetStock()
{
    return ResourceAmounts();
}

int32_t ItemWorld::GetFreeUnitsCount(LevelBoard*)
{
    return 0;
}

int32_t ItemWorld::GetUnitsCount(LevelBoard*)
{
    return 0;
}

bool ItemWorld::CanInteract(LevelBoard*, LevelItem*)
{
    return false;
}

bool ItemWorld::HasOpenTask(LevelBoard*, const std::string&)
{
    return false;
}

int32_t ItemWorld::GetTaskPanelX(LevelBoard*, const std::string&)
{
    return 0;
}

void ItemWorld::MarkTaskComet(LevelBoard*, const std::string&) {}

void ItemWorld::WithdrawTaskCount(LevelBoard*, const std::string&) {}

// Callers must test for an empty pointer. IdolGuard takes it as a cell outside the board: fatal
// while Init reads the blocked cell, ignored when the cell's kind is changed.
counted::ptr<BoardCell> ItemWorld::GetCell(LevelBoard*, int32_t, int32_t)
{
    return counted::ptr<BoardCell>();
}

counted::ptr<BoardItem> ItemWorld::FindItemRef(LevelBoard*, const LevelItem*)
{
    return counted::ptr<BoardItem>();
}

counted::ptr<BoardItem> ItemWorld::FindItemByTag(LevelBoard*, const std::string&)
{
    return counted::ptr<BoardItem>();
}

void ItemWorld::RefreshItemsAccess(LevelBoard*) {}

bool ItemWorld::IsCellReached(LevelBoard*, int32_t, int32_t)
{
    return false;
}

bool ItemWorld::IsCutOffByRide(LevelBoard*, const LevelItem&)
{
    return false;
}

void ItemWorld::ClearFog(LevelBoard*) {}

void ItemWorld::LaunchTeleportComet(LevelBoard*, float, float, float, float) {}

bool ItemWorld::HasKey(LevelBoard*)
{
    return false;
}

// Each resource has to be covered by itself, and an equal amount is enough: a stock of 5 food and
// 2 wood does not pay for 3 food and 3 wood, although the totals would.
bool ItemWorld::CanAfford(const ResourceAmounts& needs)
{
    ResourceAmounts stock = GetStock();
    return stock.food >= needs.food && stock.wood >= needs.wood && stock.stones >= needs.stones
        && stock.gold >= needs.gold && stock.water >= needs.water;
}
