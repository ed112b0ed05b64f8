/*
 * Holds what buildings share: reading their values from a template, the step of each tick, the
 * plan for the next level, the workers at home and the making of products. Init runs the base
 * set-up, reads the template and then places the effects and the work plan, which depend on what
 * was read. From then on Update drives the state machine and tries to start production once the
 * start latency is over. Status says what condition the building is in and the state machine what
 * it is doing; most queries combine the two.
 */
#include "game/items/buildings/Building.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/ItemFactory.h"
#include "game/items/Bonus.h"
#include "game/items/ItemWorld.h"
#include "game/items/ResourceItem.h"
#include "game/items/buildings/IHomeUnit.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

// Construction, template reading, the per-tick step, the workers at home and
// the queries others make of a building.

namespace {

// An unknown or empty text keeps the current status, so a template that names none does not change
// it.
BuildingStatus StatusFromText(const std::string& text, BuildingStatus unchanged)
{
    if (text == "broken")
        return BuildingStatus::Broken;
    if (text == "place")
        return BuildingStatus::Place;
    if (text == "normal")
        return BuildingStatus::Normal;
    return unchanged;
}

Vela::VelaImage* Picture(const std::string& id)
{
    return id.empty() ? nullptr : Vela::GetImageById(id, false);
}

} // namespace

Building::Building()
    : doorKinds { "farm", "sawmill", "stonepit", "goldmine", "storehouse", "castle", "pump", "fisher" }
{
    kindTag = "BUILDING";
    stateMachine.SetReceiver(this);
    // The effects are made at 0, 0 because the item has no position yet; Init moves the fire
    // before starting it.
    ItemWorld& world = GetItemWorld();
    buildProgressEffect = world.MakeParticle("BuildProgress", 0.0f, 0.0f);
    fireEffect = world.MakeParticle("FireBuilding", 0.0f, 0.0f);
}

Building::~Building() = default;

void Building::Init(const TemplateMap& levelTemplates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(levelTemplates, entry);
    if (baseTemplate.IsValid())
        selectionPoint = ParsePoint(baseTemplate->GetAttribute("sel_pnt"));
    // Only the address is kept, so the map must outlive the building; next levels and products are
    // looked up in it later.
    templates = &levelTemplates;
    ReadBuildingTemplate();
    // The castle flag is set by ReadBuildingTemplate, so this test has to follow it.
    if (isCastle)
        PostWorkersWanted();
    maxLevel = GetIntGameValue("max_level");
    buttonBar.StartPulse();
    PointBrokenEffects();
    // One effect at most is started here. A burning fence fails the first test and smokes if it is
    // broken.
    if (IsBurning() && fireEffect && !IsFence()) {
        fireEffect->SetPosition(static_cast<float>(pixelX + effectPoint.x), static_cast<float>(pixelY + effectPoint.y));
        fireEffect->Start();
    } else if (status == BuildingStatus::Broken) {
        SmokeWhileBroken();
    }
    UpdateWorkPlan();
}

// The castle tells the units manager how many workers the level has; an
// item made outside a running game has nobody to tell.
void Building::PostWorkersWanted()
{
    try {
        PostEvent(GameEventId::kWorkersWanted, GetIntGameValue("units"));
    } catch (counted::NullPointerException* missing) {
        // The exception is thrown as a pointer, so the handler has to delete it.
        delete missing;
    }
}

// Both broken effects sit on the middle of the picture.
void Building::PointBrokenEffects()
{
    // An image 120 wide at pixelX 300 with an offset of -10 gives x 350. Without an image the size
    // counts as 0 and the effects sit at the picture's corner.
    int32_t width = image ? image->GetWidth() : 0;
    int32_t height = image ? image->GetHeight() : 0;
    float x = static_cast<float>(pixelX + imageOffset.x + width / 2);
    float y = static_cast<float>(pixelY + imageOffset.y + height / 2);
    ItemWorld& world = GetItemWorld();
    brokenEffects[0] = world.MakeParticle("BrockenFlash", x, y);
    brokenEffects[1] = world.MakeParticle("BrockenSmoke", x, y);
}

void Building::SetFirstLevelTemplate(const counted::ptr<ItemTemplate>& first)
{
    SetTemplate(first.IsValid() ? first : itemTemplate);
    // The factory names the chain's first template once the building is set
    // up: its selection point holds for every level of the chain.
    if (baseTemplate.IsValid() && !baseTemplate->GetAttribute("sel_pnt").empty())
        selectionPoint = ParsePoint(baseTemplate->GetAttribute("sel_pnt"));
}

void Building::ReadBuildingTemplate()
{
    // The clock restarts only if the animation stood still, so reading the template again does not
    // make a running one jump.
    if (!animateImageRunning) {
        animationClock = 0;
        animationCel = 0;
    }
    animateImageRunning = true;
    level = GetIntGameValue("level");
    // Negative would read as an endless build (see LevelItem::ReadAmounts).
    buildTimeMs = std::max(GetIntGameValue("build_time_ms"), 0);
    // The unscaled time is the resting value; StartAction replaces it for the length of one call.
    timeForAction = buildTimeMs;
    status = StatusFromText(GetGameValue("status"), status);
    isFortress = IsSubtype("fortress") || IsSubtype("fortress_wood") || IsSubtype("fortress2");
    // Relies on the fortress flag set just above: a fortress is not a storehouse even if it has
    // that subtype too.
    isStorehouse = !isFortress && IsSubtype("storehouse");
    isCastle = IsSubtype("castle");
    spotImage = Picture("IMG_SH_SPOT");
    doorsImage = Picture(GetTemplateAttr("doors_image"));
    barPoint = GetPointTemplateAttr("bar_pnt");
    spotPoint = GetPointTemplateAttr("gbar_pnt");
    effectPoint = GetPointTemplateAttr("effect_pnt");
    ReadButtonBarImages();
    nextLevel = GetGameValue("next_level");
    productTemplate = GetGameValue("resources");
    startLatencyMs = GetIntGameValue("start_latency");
    genTimeMs = GetGenTime();
    // The template gives an offset from the building's own cell, not a place on the board.
    NCell offset = GetCellGameValue("start_cell");
    startCell = { cell.row + offset.row, cell.column + offset.column };
    progressHidden = true;
    if (isCastle || isStorehouse)
        faceImage = Picture("IMG_II_WORKER_FACE");
}

void Building::ReadButtonBarImages()
{
    buttonBar.frameImage = Picture("IMG_II_BUILDING_BUTTONS");
    buttonBar.barImage = Picture("IMG_II_BUILDING_HOR_BAR");
    buttonBar.barCel = 0;
    buttonBar.buttonImage = buttonBar.barImage;
    buttonBar.buttonRow = 1;
    buttonBar.state = Vela::ProgressButtonBar::kNothing;
}

void Building::SetCell(int32_t column, int32_t row)
{
    LevelItem::SetCell(column, row);
    // The start cell is derived from the cell, so it is worked out again after a move. This also
    // reads the status and start latency afresh. Before a template is set there is nothing to
    // read.
    if (itemTemplate.IsValid())
        ReadBuildingTemplate();
}

bool Building::HitTest(int32_t x, int32_t y) const
{
    // A hidden building can still be hit while it is accessible.
    if (hidden && !accessible)
        return false;
    if (LevelItem::HitTest(x, y))
        return true;
    Vela::VelaImage* frame = buttonBar.frameImage;
    // The button counts as a circle around the bar point: a cel of 60 by 40 gives a radius of 30.
    // Without a frame image the radius is 0 and the strict comparison below matches nothing.
    int32_t radius = frame ? std::max(frame->GetCelWidth(), frame->GetCelHeight()) / 2 : 0;
    int32_t dx = x - (pixelX + barPoint.x);
    int32_t dy = y - (pixelY + barPoint.y);
    return dx * dx + dy * dy < radius * radius;
}

void Building::Update(int32_t ms)
{
    LevelItem::Update(ms);
    stateMachine.Update(ms);
    floatingGains.Update(ms);
    buttonBar.scheduler.Step(ms);
    // May go below 0: with 30 ms left, a tick of 50 leaves -20 and production is tried in that
    // same tick. From then on StartProduction is called on every tick.
    if (startLatencyMs > 0)
        startLatencyMs -= ms;
    if (startLatencyMs <= 0)
        StartProduction();
}

bool Building::ShowsCheckMark() const
{
    return HasPendingWork() && LevelItem::ShowsCheckMark();
}

bool Building::IsActive() const
{
    bool free = InState(BuildingState::Idle) || InState(BuildingState::Producing);
    return free && HasPendingWork() && active;
}

void Building::StartAction()
{
    // The base call runs with the time scaled by the action speed, and the plain build time is put
    // back afterwards.
    timeForAction = GetWorkTime();
    LevelItem::StartAction();
    timeForAction = buildTimeMs;
}

void Building::OnWorkComplete()
{
    ItemWorld& world = GetItemWorld();
    world.CreateBoardParticle(board, "BuildingEnd", static_cast<float>(pixelX + effectPoint.x),
                              static_cast<float>(pixelY + effectPoint.y));
    world.PlaySound("SND_UPGRADE_COMPLETE");
}

void Building::ReloadEffectPoint()
{
    if (baseTemplate.IsValid() && !baseTemplate->GetAttribute("effect_pnt").empty())
        effectPoint = ParsePoint(baseTemplate->GetAttribute("effect_pnt"));
}

void Building::SetAccessible(bool flag)
{
    LevelItem::SetAccessible(flag);
    UpdateWorkPlan();
}

// Each status counts with its own state only: building on a bare place, or repairing what is
// broken.
bool Building::IsWorkInProgress() const
{
    return (status == BuildingStatus::Place && InState(BuildingState::Building))
        || (status == BuildingStatus::Broken && InState(BuildingState::Repairing));
}

BuildingState Building::GetWorkState() const
{
    int32_t id = stateMachine.GetState()->id;
    // Ids 1 to 3 are read as the enum's values; any other id counts as Idle.
    return id >= 1 && id <= 3 ? static_cast<BuildingState>(id) : BuildingState::Idle;
}

bool Building::HasPendingWork() const
{
    // A broken building, or one without a level limit, needs only a named next level. So at level
    // 3 of 3 there is no work left until the building breaks, when a named next level counts as
    // work again.
    if (maxLevel <= 0 || status == BuildingStatus::Broken)
        return !nextLevel.empty();
    return level < maxLevel && !nextLevel.empty();
}

counted::ptr<ItemTemplate> Building::GetNextTemplate() const
{
    if (!HasPendingWork() || !templates)
        return counted::ptr<ItemTemplate>();
    // A next level missing from the map gives an empty pointer, which callers must check for.
    auto found = templates->find(nextLevel);
    return found == templates->end() ? counted::ptr<ItemTemplate>() : found->second;
}

int32_t Building::GetWorkTime() const
{
    float factor = GetItemWorld().GetActionSpeedFactor(board);
    // A factor of 0 (or none) would make the work endless: it counts as 1.
    if (!(factor > 0.0f))
        factor = 1.0f;
    // A factor of 1.5 turns 12000 ms into 8000; fractions of a millisecond are cut off.
    return static_cast<int32_t>(static_cast<float>(buildTimeMs) / factor);
}

int32_t Building::GetGenTime()
{
    return GetIntGameValue("gen_time");
}

bool Building::IsGenerating() const
{
    return InState(BuildingState::Producing);
}

bool Building::IsBreakable() const
{
    return !InState(BuildingState::Building) && !ShowsCheckMark();
}

// Links both sides. A unit added twice is stored twice, and RemoveUnit takes out one entry a call
// without changing the unit's home.
void Building::AddUnit(IHomeUnit* unit)
{
    homeUnits.push_back(unit);
    unit->SetHome(this);
}

void Building::RemoveUnit(IHomeUnit* unit)
{
    auto found = std::find(homeUnits.begin(), homeUnits.end(), unit);
    if (found != homeUnits.end())
        homeUnits.erase(found);
}

// Takes the first unit that is not busy, in the order they were added; null when there is none.
IHomeUnit* Building::FindFreeRecord() const
{
    for (IHomeUnit* unit : homeUnits)
        if (!unit->IsBusy())
            return unit;
    return nullptr;
}

void Building::ShowFloatingGain(int32_t kind, int32_t amount)
{
    FloatingUpResEffect* gain = floatingGains.GetFreeEffect();
    gain->ShowGain(kind, amount);
    // Cleared before the start so that an effect used earlier does not keep its old shift.
    gain->dx = 0;
    gain->dy = 0;
    gain->Start();
}

// Looked up like a product: a name the level does not hold is the board
// tick's empty-pointer error.
const ItemTemplate& Building::ProductTemplate() const
{
    // The reference returned below outlives this local pointer because the map holds the template
    // as well.
    counted::ptr<ItemTemplate> found;
    if (templates) {
        auto entry = templates->find(productTemplate);
        if (entry != templates->end())
            found = entry->second;
    }
    return *found;
}

bool Building::IsProductOfType(const std::string& type) const
{
    return ProductTemplate().type == type;
}

bool Building::HasStartCell() const
{
    // Starting from 0 by 0 means that no cell passes the test if the sizes are not filled in.
    int32_t columns = 0;
    int32_t rows = 0;
    GetItemWorld().GetGridSize(board, columns, rows);
    return startCell.row >= 0 && startCell.row < rows && startCell.column >= 0 && startCell.column < columns;
}

bool Building::HasProductWaiting() const
{
    // The bounds are checked before the board is asked for the item at that cell.
    if (isCastle || !HasStartCell())
        return false;
    counted::ptr<BoardItem> product = GetItemWorld().GetItemAt(board, startCell.row, startCell.column);
    return product.IsValid() && product->IsActive() && product->IsAccessible();
}

bool Building::HitTestSpot(int32_t x, int32_t y) const
{
    if (!HasProductWaiting())
        return false;
    int32_t dx = x - (pixelX + spotPoint.x);
    int32_t dy = y - (pixelY + spotPoint.y);
    // A circle of 10 pixels, compared in squares to spare the root; a point 6 across and 8 down
    // gives exactly 100 and misses.
    return dx * dx + dy * dy < 100;
}

counted::ptr<LevelItem> Building::CreateResourceProduct()
{
    return MakeProduct(counted::ptr<LevelItem>(new ResourceItem));
}

counted::ptr<LevelItem> Building::CreateBonusProduct()
{
    return MakeProduct(counted::ptr<LevelItem>(new Bonus));
}

counted::ptr<LevelItem> Building::MakeProduct(const counted::ptr<LevelItem>& product)
{
    // Fetched first, so a product name the level does not hold fails before the product is
    // touched.
    const ItemTemplate& source = ProductTemplate();
    product->SetBoard(board);
    // A product of the valley's board is as little interactive as its maker.
    product->SetOnLevelBoard(interactive);
    // The board is set before Init, which may need it. The map is searched by the template's own
    // name, which must therefore be a key in it.
    product->Init(*templates, templates->at(source.name));
    return product;
}

void Building::PlayWorkerHappy()
{
    bool free = InState(BuildingState::Idle) || InState(BuildingState::Producing);
    // The happy picture replaces a worker's picture that is already there, so a building without
    // one does not react; neither does one being built or repaired.
    if (!unitAnimationImage || status != BuildingStatus::Normal || !free)
        return;
    isHappy = true;
    // If the happy picture cannot be found the current one stays, and the animation runs with
    // that.
    if (Vela::VelaImage* happy = Picture("EP01_WORKER_HAPPY"))
        unitAnimationImage = happy;
    if (!animateImageRunning) {
        animationClock = 0;
        animationCel = 0;
    }
    animateImageRunning = true;
}

// Leaves the text as it came.
void Building::GetInfoText(std::wstring&, const std::wstring&) {}

void Building::DrawUpperPart(Vela::Graphics*) {}
