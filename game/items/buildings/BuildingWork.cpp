/*
 * Carries a building through its work and its production. UpdateWorkPlan decides what the button
 * bar offers; StartBuild and StartRepair make the building inactive and enter a timed state. The
 * end of the Building state reaches EndBuilding through OnStateEnd, while a repair is closed by
 * FinishWork, which either puts out the fire or swaps in the next template. Breaking is a template
 * swap too, done by TurnBroken. StartProduction and Produce form a separate cycle on the same
 * state machine. The swaps refresh the plan, since status, level and needs may all have changed.
 */
#include "game/items/buildings/Building.h"

#include "framework/app/FatalError.h"
#include "game/items/ItemWorld.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/xml/XmlValues.h"

#include <algorithm>
#include <array>

// The building's work: the button bar's plan, building, upgrading,
// repairing and fire fighting, the template swaps, breaking and production.

namespace {

// The kind the start cell must have when a cycle starts, and again when its product is placed.
constexpr int32_t kFreeCell = 1;

int32_t ParseLevel(const std::string& text)
{
    return Vela::ParseDecimalPrefix(text.c_str());
}

// Matches whole names only. As subtype is a std::string, std::find compares the characters and not
// the pointers.
bool IsTempleSubtype(const std::string& subtype)
{
    static const std::array<const char*, 12> temples { "temple_air",   "temple_fire",   "temple_ground",
                                                       "temple_water", "temple_air2",   "temple_fire2",
                                                       "temple_ground2", "temple_water2", "temple_air3",
                                                       "temple_fire3", "temple_ground3", "temple_water3" };
    return std::find(temples.begin(), temples.end(), subtype) != temples.end();
}

void StopEmission(const std::unique_ptr<ItemParticle>& effect)
{
    if (effect)
        effect->StopEmission();
}

void Restart(const std::unique_ptr<ItemParticle>& effect)
{
    if (!effect)
        return;
    effect->StopEmission();
    effect->Start();
}

} // namespace

// A broken building offers the repair only once IsBurning is false; until then the button is for
// fighting the fire. The default takes each remaining status, Place among them.
int32_t Building::ButtonKind() const
{
    switch (status) {
    case BuildingStatus::Broken:
        return IsBurning() ? kButtonFireFighting : kButtonRepair;
    case BuildingStatus::Normal:
        return kButtonUpgrade;
    default:
        return kButtonBuild;
    }
}

// Leaves buttonBar.state alone, so a progress bar chosen by UpdateWorkPlan stays one while its
// plan is marked unavailable.
void Building::MarkPlanUnavailable(int32_t kind)
{
    planState = kPlanUnavailable;
    buttonBar.frameColumn = kPlanUnavailable;
    buttonBar.frameRow = kind;
}

// The early returns set the precedence: a building that is not interactive keeps its bar
// untouched, one without pending work shows nothing, and running work shows progress. Price and
// access count only after these.
void Building::UpdateWorkPlan()
{
    if (!interactive)
        return;
    if (!HasPendingWork()) {
        buttonBar.state = Vela::ProgressButtonBar::kNothing;
        return;
    }
    if (InState(BuildingState::Building) || InState(BuildingState::Repairing)) {
        buttonBar.state = Vela::ProgressButtonBar::kProgress;
        return;
    }
    buttonBar.state = Vela::ProgressButtonBar::kButton;
    int32_t kind = ButtonKind();
    ItemWorld& world = GetItemWorld();
    bool broken = status == BuildingStatus::Broken;
    // Without a stock the price is not asked for. With one, a plan that costs too much is refused,
    // and so is a repair that cannot be reached.
    if (world.HasStock() && (!world.CanAfford(needs) || (broken && !accessible))) {
        // A broken building that can be reached but is inactive gets an empty bar in place of the
        // button. The last check below still marks its plan unavailable.
        if (broken && accessible && !active) {
            buttonBar.state = Vela::ProgressButtonBar::kProgress;
            buttonBar.progress = 0;
        } else {
            MarkPlanUnavailable(kind);
        }
    } else {
        planState = kPlanAvailable;
        buttonBar.frameColumn = kPlanAvailable;
        buttonBar.frameRow = kind;
    }
    // Overrides the result above: a repair that can be paid for stays unavailable while an animal
    // is on the map, except on a valley board.
    bool animalWaits = !world.IsValleyBoard(board) && world.IsAnimalOnMap(board) && broken;
    if (animalWaits || !accessible || !active)
        MarkPlanUnavailable(kind);
}

// Only starts the work; EndBuilding applies the result when the timed state ends. The plan is
// refreshed last so that it finds the Building state and shows progress.
void Building::StartBuild()
{
    StartAction();
    ItemWorld& world = GetItemWorld();
    if (!isCastle)
        world.PlaySound("SND_UPGRADE_BEGIN");
    SetActive(false);
    stateMachine.SetState(static_cast<int32_t>(BuildingState::Building), GetWorkTime());
    PostEvent(GameEventId::kBuildingWorkStarted, 0);
    // The next cel of the sheet shows the scaffolding (two on from a level).
    if (!isCastle && !IsFence() && !IsGate())
        frame += level > 0 ? 2 : 1;
    if (buildProgressEffect)
        buildProgressEffect->Start();
    UpdateWorkPlan();
}

// The afterfires around a burning building fade as the repair runs: the
// action's start (StartAction) fades them over the work time.
void Building::StartRepair()
{
    if (!isCastle && !IsBurning())
        GetItemWorld().PlaySound("SND_UPGRADE_BEGIN");
    PostEvent(GameEventId::kBuildingWorkStarted, 0);
    SetActive(false);
    stateMachine.SetState(static_cast<int32_t>(BuildingState::Repairing), GetWorkTime());
    StartAction();
    if (buildProgressEffect)
        buildProgressEffect->Start();
    UpdateWorkPlan();
}

// Closes work in one of two ways. A burning building only loses its fire and needs a second job,
// the repair; one that does not burn takes its next template here.
void Building::FinishWork()
{
    if (IsBurning()) {
        PutOutFire();
        return;
    }
    // Idle comes before the swap, because ApplyNextLevel refreshes the plan and would still show
    // progress in the Repairing state.
    stateMachine.SetState(static_cast<int32_t>(BuildingState::Idle), NStateMachine::kNoTimeLimit);
    ApplyNextLevel();
    SetActive(true);
    CompleteAction();
    StopEmission(buildProgressEffect);
    brokenAtStart = false;
    // ApplyNextLevel refreshed the plan while the building was still inactive from StartRepair,
    // which marks it unavailable. This second refresh sees it active again.
    UpdateWorkPlan();
}

// The fire is out but the building stays broken, smoking, until repaired.
void Building::PutOutFire()
{
    CompleteAction();
    brokenAtStart = false;
    ApplyStateNeeds();
    SetActive(true);
    StopEmission(buildProgressEffect);
    StopEmission(fireEffect);
    SmokeWhileBroken();
    UpdateWorkPlan();
}

// A building down but not burning smokes until its repair starts: the one
// picture serves whole and broken, so without the smoke it looks whole.
void Building::SmokeWhileBroken()
{
    if (!IsFence() && !IsGate())
        Restart(brokenEffects[1]);
}

// Turns the building into the template its nextLevel names, keeping its place, its tag and its
// start latency. Used both for a finished build and for a finished repair, so the new template may
// be a higher level or the whole form of a broken one.
void Building::ApplyNextLevel()
{
    std::string savedTag = tag;
    int32_t savedLatency = startLatencyMs;
    counted::ptr<ItemTemplate> next = GetNextTemplate();
    if (!next.IsValid())
        Vela::FatalError("Template '" + nextLevel + "' does not exist!");
    // Cleared only after the lookup and the error text have used it. The new template can then set
    // its own next step, and one without a next step ends the chain.
    nextLevel.clear();
    // Keys the next template lacks keep their values: these two must not.
    RemoveGameValue("next_level");
    RemoveTemplateAttr("extra_text");
    ItemWorld& world = GetItemWorld();
    // The cells are released while the item still has its old template's values and taken again
    // once the new ones are read, so a change of footprint leaves no stale cells behind.
    world.ReleaseItemCells(board, this);
    WriteTemplateOver(next);
    // A building without a tag keeps whatever the new template gave it.
    if (!savedTag.empty())
        tag = savedTag;
    NotifyActionComplete();
    ReadBuildingTemplate();
    // Put back after ReadBuildingTemplate, so that reading the template cannot change it.
    startLatencyMs = savedLatency;
    world.OccupyItemCells(board, this);
    StopBrokenEffects();
    // A next template that is not "normal" keeps its fire effect and brokenAtStart.
    if (GetGameValue("status") == "normal") {
        brokenAtStart = false;
        StopEmission(fireEffect);
    }
    PostEvent(GameEventId::kWorkersWanted, GetIntGameValue("units"));
    PostCompleteEvent(GameEventId::kBuildingUpgraded, tag, 0);
    actionRunning = false;
    UpdateWorkPlan();
}

// The qualified call goes straight to LevelItem's reading and passes by any override. Callers must
// follow it with ReadBuildingTemplate to bring the building's own fields up to date.
void Building::WriteTemplateOver(const counted::ptr<ItemTemplate>& next)
{
    LevelItem::ReadTemplate(false, next);
}

void Building::StopBrokenEffects()
{
    for (const std::unique_ptr<ItemParticle>& effect : brokenEffects)
        if (effect && effect->IsActive())
            effect->StopEmission();
}

void Building::StartBrokenEffects()
{
    for (const std::unique_ptr<ItemParticle>& effect : brokenEffects)
        Restart(effect);
}

// The first broken template, by name, of the building's type, subtype and
// the level given.
counted::ptr<ItemTemplate> Building::FindBrokenTemplate(int32_t forLevel) const
{
    if (!templates)
        return counted::ptr<ItemTemplate>();
    for (const auto& [name, candidate] : *templates) {
        bool sameKind = candidate->type == templateType && candidate->subtype == templateSubtype;
        if (sameKind && candidate->GetGameValue("status") == "broken"
            && ParseLevel(candidate->GetGameValue("level")) == forLevel)
            return candidate;
    }
    return counted::ptr<ItemTemplate>();
}

// Returns false, with nothing changed, when there is no broken template for the level. Break and
// BreakAtStart rely on this to give up or to fall back.
bool Building::TurnBroken(int32_t forLevel)
{
    counted::ptr<ItemTemplate> broken = FindBrokenTemplate(forLevel);
    if (!broken.IsValid())
        return false;
    stateMachine.SetState(static_cast<int32_t>(BuildingState::Idle), NStateMachine::kNoTimeLimit);
    WriteTemplateOver(broken);
    ReadBuildingTemplate();
    UpdateWorkPlan();
    ApplyStateNeeds();
    return true;
}

// Refused while the building is being built or shows its check mark. The event, the effects and
// the sound follow only a swap that succeeded.
void Building::Break()
{
    if (InState(BuildingState::Building) || ShowsCheckMark())
        return;
    if (!TurnBroken(level))
        return;
    WithdrawTaskCount();
    if (!tag.empty())
        PostTagEvent(GameEventId::kBuildingBroken, tag, 0);
    StartBrokenEffects();
    GetItemWorld().PlaySound("SND_B_BREAK");
}

// A fence burns in place when its template carries the step that mends it.
// A whole fence is the end of its chain: no worker would ever come to it,
// so it starts as its kind's broken fence, still burning, as any other
// building starts broken, and the repair makes it whole again.
void Building::BreakAtStart()
{
    // A building at level 0 starts from the broken template of level 1; level 3 stays 3.
    const int32_t brokenLevel = std::max(level, 1);
    if (!IsFence()) {
        TurnBroken(brokenLevel);
        return;
    }
    // A fence with pending work skips the swap, as the && stops at its first operand. A whole
    // fence without a broken template falls through as well and burns on its own template.
    if (!HasPendingWork() && TurnBroken(brokenLevel))
        return;
    // A fence shows its broken cels two on from its whole ones.
    frame = GetIntTemplateAttr("frame") + 2;
    ReadBuildingTemplate();
    UpdateWorkPlan();
    ApplyStateNeeds();
}

// Starts a cycle only for an idle, active building in Normal status with a product and a free
// start cell. Otherwise it changes nothing, so it may be called again later.
void Building::StartProduction()
{
    bool ready = InState(BuildingState::Idle) && active && status == BuildingStatus::Normal
        && !productTemplate.empty();
    if (!ready || !HasStartCell()
        || !GetItemWorld().IsCellOfKind(board, startCell.row, startCell.column, kFreeCell))
        return;
    genTimeMs = GetGenTime();
    stateMachine.SetState(static_cast<int32_t>(BuildingState::Producing), genTimeMs);
    progressBar.kind = kRingAction;
    UpdateWorkPlan();
    productReady = false;
}

// Checks the start cell again, since it may have been filled during the cycle. An early return
// leaves productReady as StartProduction set it, false.
void Building::Produce()
{
    ItemWorld& world = GetItemWorld();
    if (!HasStartCell() || !world.IsCellOfKind(board, startCell.row, startCell.column, kFreeCell))
        return;
    if (productTemplate.empty() || world.IsWaitingForUnits(board))
        return;
    const std::string type = ProductTemplate().type;
    // A bonus on a valley board, or a product of some other type, places nothing, yet the cycle
    // still ends with productReady true.
    if (type == "bonus" && !world.IsValleyBoard(board)) {
        world.PlaySound("SND_B_RES_GENERATED");
        PlaceProduct(CreateBonusProduct());
    } else if (type == "resource") {
        world.PlaySound("SND_B_RES_GENERATED");
        counted::ptr<LevelItem> product = CreateResourceProduct();
        // The amounts come from the building, so its present level decides the yield and not the
        // product's template.
        product->gives = gives;
        PlaceProduct(product);
    }
    productReady = true;
}

void Building::PlaceProduct(const counted::ptr<LevelItem>& product)
{
    // SetCell takes the column first, while IsCellOfKind takes the row first. The cell is set
    // before the world queues the item.
    product->SetCell(startCell.column, startCell.row);
    GetItemWorld().QueueNewItem(board, product);
    product->StartEffect();
    product->PlayResourceInEffect();
}

void Building::PlayTempleSound()
{
    if (!IsBurning() && IsTempleSubtype(templateSubtype))
        GetItemWorld().PlaySound("SND_TEMPLE");
}

void Building::OnStateBegin(const NState* state)
{
    switch (static_cast<BuildingState>(state->id)) {
    case BuildingState::Idle:
        UpdateWorkPlan();
        break;
    case BuildingState::Building:
    case BuildingState::Repairing:
        StopBrokenEffects();
        // A burning fence drops brokenAtStart as its work begins; other buildings keep it until
        // the work ends.
        if (IsFence() && IsBurning())
            brokenAtStart = false;
        break;
    default:
        break;
    }
}

// Building finishes its whole job here. Repairing only sounds and posts its event, as the template
// swap is left to FinishWork. A production cycle yields only in Normal status.
void Building::OnStateEnd(const NState* state)
{
    switch (static_cast<BuildingState>(state->id)) {
    case BuildingState::Building:
        EndBuilding();
        break;
    case BuildingState::Repairing:
        PlayTempleSound();
        if (!IsBurning())
            PostEvent(GameEventId::kRepairStateEnded, 0);
        break;
    case BuildingState::Producing:
        if (status == BuildingStatus::Normal) {
            progressBar.kind = kRingNone;
            Produce();
        }
        break;
    default:
        break;
    }
}

void Building::EndBuilding()
{
    PlayTempleSound();
    StopEmission(fireEffect);
    StopEmission(buildProgressEffect);
    // Must be read before ApplyNextLevel, which overwrites the status with the new template's.
    if (status == BuildingStatus::Place)
        PostEvent(GameEventId::kBuildingPlaceDone, 0);
    ApplyNextLevel();
    SetActive(true);
    OnWorkComplete();
}
