/*
 * Forwards what items ask to the LevelBoard they pass in, and gives a neutral answer when that
 * pointer is null. The units, animals and level managers are reached from the board by a
 * dynamic_cast to a narrow interface, so a manager that is missing or of another type reads as
 * none at all. The stock is the exception: it is process-wide and is asked without a board. The
 * class has no fields, so its calls depend on the state of the board and the stock, not on one
 * another.
 */
#include "game/items/LevelBoardWorld.h"

#include "framework/app/FatalError.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/managers/ILevelDataUser.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/managers/IUnitsRoster.h"
#include "game/board/stock/Resources.h"
#include "game/items/LevelItem.h"
#include "game/items/SprayItemParticle.h"

namespace {

// Prices a building with the road that leads to it: the needs of the road to the castle plus the
// building's own. If the road needs 2 wood and the building 3, the result is 5 wood. When the
// board has no such building the default record goes back, with its present mark not set here.
HelperBuilding WeighBuilding(IBoardQueries& board, const std::string& subtype)
{
    HelperBuilding weighed;
    const counted::ptr<BoardItem> building = board.FindItemByType("building", subtype);
    if (!building.IsValid())
        return weighed;
    weighed.present = true;
    weighed.need = board.GetRoadNeedsToCastle(building);
    weighed.need.Add(building->GetNeeds());
    return weighed;
}

// Takes the building's own needs alone and adds no road cost, unlike WeighBuilding. It also asks
// the board through FindItem and not FindItemByType, so the two helpers need not agree on whether
// a building is there.
ReachableBuilding FindReachable(const IBoardQueries& board, const std::string& subtype)
{
    const counted::ptr<BoardItem> building = board.FindItem("building", subtype);
    if (!building.IsValid())
        return {};
    return { true, building->GetNeeds() };
}

// Gathers one snapshot of the board by value, so it does not follow later changes and has to be
// taken again for a fresh judgement. The goldmine and the sawmill are looked up twice, once with
// their road cost and once as reachable buildings; the stonepit just as reachable, the farm and
// the fisher just with the road.
HelperSurvey SurveyHelperBoard(IBoardQueries& board)
{
    HelperSurvey survey;
    // The instance test comes first because a survey may be asked for while no stock exists;
    // default amounts stand in then.
    survey.stock = Resources::HasInstance() ? Resources::Instance().GetAmounts() : ResourceAmounts();
    survey.maxNeeds = board.GetMaxItemNeeds();
    board.SumFreeResourceYields(survey.freeYields);
    survey.bushFood = board.SumBushFoodYield();
    board.SumTreeAndObstacleYields(survey.treeGives, survey.treeNeeds);
    survey.foodBuildingWorks = board.HasWorkingFoodBuilding();
    survey.sawmillWorks = board.IsSawmillWorking();
    survey.goldmineWorks = board.IsGoldmineWorking();
    survey.stonepitWorks = board.IsStonepitWorking();
    survey.farm = WeighBuilding(board, "farm");
    survey.fisher = WeighBuilding(board, "fisher");
    survey.goldmine = WeighBuilding(board, "goldmine");
    survey.sawmill = WeighBuilding(board, "sawmill");
    survey.reachableGoldmine = FindReachable(board, "goldmine");
    survey.reachableSawmill = FindReachable(board, "sawmill");
    survey.reachableStonepit = FindReachable(board, "stonepit");
    return survey;
}

} // namespace

Vela::Color LevelBoardWorld::ShadeColor(LevelBoard* board)
{
    return board ? board->GetShadeColour() : ItemWorld::ShadeColor(board);
}

bool LevelBoardWorld::IsSelectedItem(LevelBoard* board, const LevelItem* item)
{
    return board && board->IsSelectedItem(item);
}

bool LevelBoardWorld::IsValleyBoard(LevelBoard* board)
{
    return board && board->IsValleyMode();
}

bool LevelBoardWorld::IsAnimalOnMap(LevelBoard* board)
{
    return board && board->QueryAnimalsManagerFlag();
}

void LevelBoardWorld::HideAfterfireByTag(LevelBoard* board, const std::string& tag, int32_t ms)
{
    if (board)
        board->HideAfterfireByTag(tag, ms);
}

void LevelBoardWorld::RemoveOverImage(LevelBoard* board, const std::string& tag)
{
    if (board)
        board->RemoveOverImage(tag);
}

void LevelBoardWorld::BlinkOverImage(LevelBoard* board, const std::string& tag)
{
    if (board)
        board->BlinkOverImage(tag);
}

void LevelBoardWorld::QueueItemRemoval(LevelBoard* board, LevelItem* item)
{
    if (board)
        board->QueueItemRemoval(item);
}

// Both outputs are written on either path, so a caller need not set them beforehand, and a loop
// over the grid of a null board runs zero times.
void LevelBoardWorld::GetGridSize(LevelBoard* board, int32_t& columns, int32_t& rows)
{
    columns = board ? board->GetColumns() : 0;
    rows = board ? board->GetRows() : 0;
}

void LevelBoardWorld::OccupyCell(LevelBoard*, int32_t, int32_t, LevelItem*) {}

// The item argument is unused, since self already carries the item with its ownership. A cell the
// board cannot give is passed over in silence.
void LevelBoardWorld::FlagNotifyCell(LevelBoard* board, int32_t column, int32_t row, LevelItem*,
                                     const counted::ptr<BoardItem>& self)
{
    if (!board)
        return;
    // GetCell takes the column first, while GetCellByRowCol, used further down, takes the row
    // first. Swapping them would compile and hit another cell.
    counted::ptr<BoardCell> cell = board->GetCell(column, row);
    if (!cell.IsValid())
        return;
    cell->notify = true;
    cell->secondObject = self;
}

// The board's counted pointer is preferred because it shares ownership, so a queued event keeps
// the item alive even after the board has let it go. An item the board does not hold is wrapped
// from the plain pointer instead.
EventPointer LevelBoardWorld::Sender(LevelBoard* board, LevelItem* item)
{
    counted::ptr<BoardItem> held = board ? board->FindItemRef(item) : counted::ptr<BoardItem>();
    if (held.IsValid())
        return EventPointer(held);
    return EventPointer(item);
}

bool LevelBoardWorld::IsCellOfKind(LevelBoard* board, int32_t row, int32_t column, int32_t kind)
{
    // The order of the tests matters: the board is asked for the kind only after the null test and
    // the grid test have passed.
    return board && board->IsInsideGrid(row, column) && board->IsCellOfKind(row, column, kind);
}

counted::ptr<BoardItem> LevelBoardWorld::GetItemAt(LevelBoard* board, int32_t row, int32_t column)
{
    if (!board || !board->IsInsideGrid(row, column))
        return counted::ptr<BoardItem>();
    return board->GetItemAt(row, column);
}

void LevelBoardWorld::QueueNewItem(LevelBoard* board, const counted::ptr<LevelItem>& item)
{
    if (board)
        board->QueueNewItem(counted::ptr<BoardItem>(item));
}

// The board frees cells by its own counted pointer, so the plain pointer is looked up first. An
// item the board does not hold, such as one not placed yet, leaves the cells as they are. A valid
// result also proves that the board is not null, which is why it is not tested again.
void LevelBoardWorld::ReleaseItemCells(LevelBoard* board, LevelItem* item)
{
    counted::ptr<BoardItem> held = board ? board->FindItemRef(item) : counted::ptr<BoardItem>();
    if (held.IsValid())
        board->ReleaseItemCells(held);
}

void LevelBoardWorld::OccupyItemCells(LevelBoard* board, LevelItem* item)
{
    counted::ptr<BoardItem> held = board ? board->FindItemRef(item) : counted::ptr<BoardItem>();
    if (held.IsValid())
        board->OccupyItemCells(false, 0, held);
}

float LevelBoardWorld::GetActionSpeedFactor(LevelBoard* board)
{
    return board ? board->GetActionSpeedFactor() : 1.0f;
}

std::string LevelBoardWorld::GetEpisode(LevelBoard* board)
{
    return board ? board->GetEpisode() : std::string();
}

bool LevelBoardWorld::IsWaitingForUnits(LevelBoard* board)
{
    return board && board->IsWaitingForUnits();
}

// Null counts as free here, so the test is turned round compared with the other yes-or-no answers,
// which are false without a board.
bool LevelBoardWorld::IsCellFreeOfUnits(LevelBoard* board, int32_t row, int32_t column)
{
    return !board || board->IsCellFreeOfUnits(row, column);
}

bool LevelBoardWorld::IsCellFogged(LevelBoard* board, int32_t row, int32_t column)
{
    return board && board->IsCellFogged(row, column);
}

counted::ptr<LevelItem> LevelBoardWorld::CreateLevelItem(LevelBoard* board, const std::string& templateName)
{
    if (!board)
        return counted::ptr<LevelItem>();
    counted::ptr<BoardItem> made = board->CreateLevelItem(templateName);
    // The type is tested before the checked conversion so that broken content is reported with the
    // template's name, which is what a content author needs to find it.
    if (!dynamic_cast<LevelItem*>(RawPtr(made)))
        Vela::FatalError("Template '" + templateName + "' does not make a level item");
    return counted::PtrCopyChecked<LevelItem>(made);
}

HelperSurvey LevelBoardWorld::SurveyForHelpers(LevelBoard* board)
{
    return board ? SurveyHelperBoard(*board) : HelperSurvey();
}

IAnimalsSource* LevelBoardWorld::GetAnimalsSource(LevelBoard* board)
{
    // Null comes back in three cases: no board, no animals manager, or a manager that does not
    // offer this interface. Callers have to test the result.
    return board ? dynamic_cast<IAnimalsSource*>(RawPtr(board->GetAnimalsManager())) : nullptr;
}

// The board renders the effect until its particles are gone; the handle
// stays valid while it is active.
ItemParticle* LevelBoardWorld::CreateBoardParticle(LevelBoard* board, const std::string& name, float x, float y)
{
    if (!board)
        return nullptr;
    auto particle = std::make_unique<SprayItemParticle>(name, x, y);
    particle->Start();
    // Kept before release() empties the owner. From that call on the board decides the effect's
    // life, and its answer tells whether this pointer may be handed out.
    SprayItemParticle* handle = particle.get();
    // A board without a scene deletes the effect at once: no handle then.
    return board->AdoptEffect(particle.release()) ? handle : nullptr;
}

// Ownership stays with the argument until both tests pass, so an early return destroys the
// particle. Start is not called here, unlike in CreateBoardParticle; whoever made the particle
// sees to that.
void LevelBoardWorld::AdoptParticle(LevelBoard* board, std::unique_ptr<ItemParticle> particle)
{
    auto* moving = dynamic_cast<SprayItemParticle*>(particle.get());
    if (!board || !moving)
        return; // nobody to render it: it ends here
    // Released only now that the board is sure to be given it; the cast pointer still names the
    // same object.
    particle.release();
    board->AdoptEffect(moving);
}

// Needs no board. The caller owns the result, and it has not been started by this call.
std::unique_ptr<ItemParticle> LevelBoardWorld::MakeParticle(const std::string& name, float x, float y)
{
    return std::make_unique<SprayItemParticle>(name, x, y);
}

void LevelBoardWorld::LaunchBonusComet(LevelBoard* board, int32_t kind, int32_t bonusTimeMs, float x, float y)
{
    if (board)
        board->LaunchBonusComet(kind, bonusTimeMs, x, y);
}

void LevelBoardWorld::LaunchTaskComet(LevelBoard* board, float fromX, float fromY, float toX, float toY,
                                      const std::string& tag)
{
    if (board)
        board->LaunchTaskComet(tag, fromX, fromY, toX, toY);
}

bool LevelBoardWorld::HasStock()
{
    return Resources::HasInstance();
}

ResourceAmounts LevelBoardWorld::GetStock()
{
    return Resources::HasInstance() ? Resources::Instance().GetAmounts() : ResourceAmounts();
}

// The count is 0 for a null board, for no units manager and for a manager that is not a roster, so
// 0 does not prove that all workers are busy. GetUnitsCount works the same way.
int32_t LevelBoardWorld::GetFreeUnitsCount(LevelBoard* board)
{
    auto* units = board ? dynamic_cast<IUnitsRoster*>(RawPtr(board->GetUnitsManager())) : nullptr;
    return units ? static_cast<int32_t>(units->GetFreeUnitsCount()) : 0;
}

int32_t LevelBoardWorld::GetUnitsCount(LevelBoard* board)
{
    auto* units = board ? dynamic_cast<IUnitsRoster*>(RawPtr(board->GetUnitsManager())) : nullptr;
    return units ? static_cast<int32_t>(units->GetUnitsCount()) : 0;
}

bool LevelBoardWorld::CanInteract(LevelBoard* board, LevelItem* item)
{
    return board && board->CanInteractWith(item);
}

namespace {

// The single way to the level manager for the task and key calls below. It returns null in the
// same cases as the other manager lookups, and each caller turns that into false, 0 or no action.
ILevelClock* LevelClockOf(LevelBoard* board)
{
    return board ? dynamic_cast<ILevelClock*>(RawPtr(board->GetLevelManager())) : nullptr;
}

} // namespace

bool LevelBoardWorld::HasOpenTask(LevelBoard* board, const std::string& tag)
{
    ILevelClock* clock = LevelClockOf(board);
    return clock && clock->HasOpenTask(tag);
}

// A result of 0 may also mean that there is no level manager, so ask HasOpenTask first where the
// difference matters.
int32_t LevelBoardWorld::GetTaskPanelX(LevelBoard* board, const std::string& tag)
{
    ILevelClock* clock = LevelClockOf(board);
    return clock ? static_cast<int32_t>(clock->GetTaskPanelX(tag)) : 0;
}

void LevelBoardWorld::MarkTaskComet(LevelBoard* board, const std::string& tag)
{
    if (ILevelClock* clock = LevelClockOf(board))
        clock->ClaimTask(tag);
}

void LevelBoardWorld::WithdrawTaskCount(LevelBoard* board, const std::string& tag)
{
    if (ILevelClock* clock = LevelClockOf(board))
        clock->WithdrawTaskCount(tag);
}

counted::ptr<BoardCell> LevelBoardWorld::GetCell(LevelBoard* board, int32_t row, int32_t column)
{
    return board ? board->GetCellByRowCol(row, column) : counted::ptr<BoardCell>();
}

counted::ptr<BoardItem> LevelBoardWorld::FindItemRef(LevelBoard* board, const LevelItem* item)
{
    return board ? board->FindItemRef(item) : counted::ptr<BoardItem>();
}

counted::ptr<BoardItem> LevelBoardWorld::FindItemByTag(LevelBoard* board, const std::string& tag)
{
    return board ? board->FindItemByTag(tag) : counted::ptr<BoardItem>();
}

void LevelBoardWorld::RefreshItemsAccess(LevelBoard* board)
{
    if (board)
        board->RefreshItemsAccess();
}

bool LevelBoardWorld::IsCellReached(LevelBoard* board, int32_t row, int32_t column)
{
    // Reads the result of a reachability run already made and starts none, so the answer is as old
    // as that run. The grid test keeps cells that do not exist away from it.
    return board && board->IsInsideGrid(row, column) && board->GetFlood().IsReached(row, column);
}

bool LevelBoardWorld::IsCutOffByRide(LevelBoard* board, const LevelItem& item)
{
    return board && board->IsCutOffByRide(item);
}

void LevelBoardWorld::ClearFog(LevelBoard* board)
{
    if (board)
        board->ClearFog();
}

void LevelBoardWorld::LaunchTeleportComet(LevelBoard* board, float fromX, float fromY, float toX, float toY)
{
    if (board)
        board->LaunchTeleportComet("", fromX, fromY, toX, toY);
}

bool LevelBoardWorld::HasKey(LevelBoard* board)
{
    ILevelClock* clock = LevelClockOf(board);
    return clock && clock->HasKey();
}
