/*
 * Builds the valley as a special board from its own level file and the player's saved progress.
 * The constructor does all the set-up in a fixed order: the level is loaded first, then the named
 * places are collected from its items, and only then is the valley refreshed to match the
 * progress. Items created later are put on a collected place by name. The destructor undoes the
 * level and unloads its resource groups, except the first episode's.
 */
#include "game/board/valley/NValleyField.h"

#include "framework/app/FatalError.h"
#include "framework/app/VelaAppBase.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceErrorSource.h"
#include "framework/resources/ResourceManagerException.h"
#include "game/board/levels/LevelDescription.h"
#include "toolkit/events/EventsManager.h"
#include "ui/dialogs/NDialog.h"

#include <algorithm>

namespace {

constexpr const char* kLevelFile = "level_valley";
constexpr const char* kFirstGroup = "EP01";

// Widens byte by byte without decoding, which suits plain ASCII names such as group ids and file
// paths.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Null while there is no application object; loading and deleting groups then do nothing.
Vela::ResourceManager* Resources()
{
    return Vela::gVelaAppBase ? Vela::gVelaAppBase->GetResourceManager() : nullptr;
}

// A failed load leaves the pictures of that group missing; the valley still
// comes up.
void LoadGroup(const std::string& group)
{
    if (Vela::ResourceManager* resources = Resources(); resources && !group.empty())
        resources->LoadResources(Wide(group));
}

// A missing font leaves the tip without text rather than the valley unopened.
Vela::VelaFont* FontOrNull(const std::string& id)
{
    // Only the missing-resource exception is turned into null; others pass through.
    try {
        return Vela::GetFontById(id);
    } catch (const Vela::ResourceManagerException&) {
        return nullptr;
    }
}

void DeleteGroup(const std::string& group)
{
    if (Vela::ResourceManager* resources = Resources(); resources && !group.empty())
        resources->DeleteGroup(Wide(group));
}

} // namespace

NValleyField::NValleyField(bool interactiveMode, bool expertResult, Vela::NDialog* parent, const std::string& id,
                           ValleyHost& host, ValleyItems& items, BoardHost* boardHost,
                           std::unique_ptr<BoardScene> scene, Clock clock)
    : LevelBoard(std::move(clock), boardHost), valleyHost(host), valleyItems(items)
{
    // Adopted ahead of LoadValleyLevel, so the scene is in place when the level is set up.
    if (scene)
        AdoptScene(std::move(scene));
    LeaveGameScreen();
    // Must be set before the level loads, because set-up depends on the mode: LevelScene, for one,
    // skips its quake reset in the valley.
    valleyMode = true;
    currentBoard = this;
    hasTransparencies = true;
    name = id;
    NControl::owner = parent;
    dialog = parent;
    interactive = interactiveMode;
    // An expert result counts only in an interactive valley.
    expert = interactiveMode && expertResult;
    EventsManager::Instance()->Clear();
    // Read before CollectPlaces and CountOpenedLevels, which use the total score and the number of
    // opened levels.
    progress = valleyHost.ReadProgress();
    LoadValleyLevel();
    StartWorkerGenerator();
    InitLayout();
    CollectPlaces();
    RefreshValley(CountOpenedLevels(), interactive);
    SetupTooltip();
    QueueSequence();
    CreateRibbons();
}

NValleyField::~NValleyField()
{
    // Another board may have made itself the current one since; its pointer is left alone.
    if (currentBoard == this)
        currentBoard = nullptr;
    // The names are copied now because the description is cleared before the groups are deleted.
    const std::string resSection = valleyDescription.IsValid() ? valleyDescription->resSection : std::string();
    const std::string episodeSection =
        valleyDescription.IsValid() ? valleyDescription->episodeSection : std::string();
    ClearLevel();
    if (valleyDescription.IsValid())
        valleyDescription->Clear();
    DeleteGroup(resSection);
    if (statueEffect)
        statueEffect->Stop();
    statueEffect.reset();
    // The first episode's group stays loaded even when it is the valley's own episode.
    if (episodeSection != kFirstGroup)
        DeleteGroup(episodeSection);
}

void NValleyField::LeaveGameScreen() { valleyHost.StopGameScreen(); }

void NValleyField::LoadValleyLevel()
{
    valleyDescription = new LevelDescription();
    if (!valleyDescription->LoadLevelFile(kLevelFile))
        Vela::FatalError(std::string("NValleyField: cannot read the valley level \"") + kLevelFile + "\"");
    // The groups come before InitLevel, which needs their pictures. An empty section name is
    // skipped.
    LoadGroup(kFirstGroup);
    LoadGroup(valleyDescription->resSection);
    LoadGroup(valleyDescription->episodeSection);
    try {
        InitLevel(-1, valleyDescription);
    } catch (const Vela::ResourceManagerException& error) {
        // Named before the dialog that holds the valley names its layouts.
        Vela::ThrowNamingSourceFile(error, Wide(std::string("res/xml/levels/") + kLevelFile + ".xml"));
    }
}

void NValleyField::StartWorkerGenerator()
{
    workerGenerator.Init("unit_tasks_list", 0, 0);
    // The listener is set before Start, so the board is already there for the first signal.
    workerGenerator.listener = this;
    workerGenerator.AddSignal("bush", kWorkerPeriodMs);
    workerGenerator.Start();
}

void NValleyField::InitLayout()
{
    // The board draws 54 pixels above its own top: the frame's strip.
    clip = false;
    // The height shrinks by as much as the top moves down, which keeps the lower edge at 768: an
    // offset of 54 leaves 714.
    Resize(0, kTopOffset, 1024, 768 - kTopOffset);
    workerAnimation.Reset();
    workerVisible = false;
}

// Sorts each item by three separate questions: whether it gets the blocked-road text, whether it
// is a place, and whether it starts hidden. A building gets the text and is a place; a bridge is a
// place without the text; a tree of subtype totem is a hidden place without the text.
void NValleyField::CollectPlaces()
{
    places.clear();
    for (const ItemPtr& item : GetItems()) {
        const std::string type = item->GetType();
        const std::string subtype = item->GetSubtype();
        const bool reward = type == "bridge" || type == "artefakt" || subtype == "sculpture";
        const bool scenery = type == "animation" || subtype == "totem";
        if (!reward && !scenery)
            valleyItems.SetTemplateAttr(*item, "text", "GAME_ROAD_BLOCKED");
        // Done before the place test below, so a legate need not be a place.
        if (subtype == "legate")
            SetupLegate(*item);
        const bool place = type == "building" || type == "bridge" || type == "artefakt"
            || (type == "tree" && subtype == "totem");
        if (!place)
            continue;
        const NCell anchor = item->GetAnchorCell();
        // Keyed by template name: if two items share a template, the later one's cell is kept.
        places[item->GetTemplateName()] = ValleyEntry{item->GetTemplateName(), anchor.column, anchor.row};
        // Artefacts and totems show up when their level comes.
        if (type == "artefakt" || subtype == "totem")
            item->SetVisible(false);
    }
}

void NValleyField::SetupLegate(BoardItem& item)
{
    // Without a score the item keeps the text of its template.
    if (progress.totalScore <= 0)
        return;
    // The number follows the VALLEY_SCORE text directly, so any space between them has to come
    // from that text.
    const std::wstring text = Text("HEAD_COLOR") + Text(item.GetTemplateAttr("text")) + L"\n" + Text("LINES_COLOR")
        + Text("VALLEY_SCORE") + std::to_wstring(progress.totalScore);
    valleyItems.SetCustomText(item, text);
}

void NValleyField::SetupTooltip()
{
    // Uses the size set by InitLayout, which therefore runs earlier.
    tooltip.rightLimit = width;
    tooltip.bottomLimit = height;
    tooltip.topLimit = 70;
    tooltip.font = FontOrNull("FONT_INGAME_TASK_10");
    tooltip.backgrounds[0] = Vela::GetImageById("IMG_II_TIPS_BG", false);
    tooltip.backgrounds[1] = Vela::GetImageById("IMG_II_TIPS_RED_BG", false);
}

int NValleyField::CountOpenedLevels() const
{
    // Brings saved progress into range: -2 counts as 0, and anything above kMaxOpenedLevels counts
    // as that maximum.
    return std::clamp(progress.openedNow, 0, kMaxOpenedLevels);
}

void NValleyField::CreateRibbons()
{
    ribbonsControl = valleyHost.CreateRibbons(dialog);
    // A second view of the same control, null if it is not a ValleyRibbons. It owns nothing and is
    // good only while ribbonsControl holds the object.
    ribbons = ribbonsControl.IsValid() ? dynamic_cast<ValleyRibbons*>(ribbonsControl.operator->()) : nullptr;
    if (dialog && ribbonsControl.IsValid())
        dialog->AddControl(ribbonsControl, "idRibbonsField");
}

// The template and the place are named separately, so an item can stand on the cell collected from
// a different one. A name CollectPlaces did not record is fatal.
NValleyField::ItemPtr NValleyField::CreateValleyItem(const std::string& templateName, const std::string& placeName)
{
    ItemPtr item = valleyDescription->CreateItem(this, false, templateName);
    if (!item.IsValid())
        Vela::FatalError("NValleyField::CreateValleyItem Invalid LevelItem in XML");
    item->SetBoard(this);
    auto place = places.find(placeName);
    // FatalError is relied on not to return, as the place is read right after.
    if (place == places.end())
        Vela::FatalError("Place was not found: '" + placeName + "'");
    item->SetCell(place->second.column, place->second.row);
    return item;
}

// A missing station, or an item of that name that is not a building, counts as not ready.
bool NValleyField::IsBalloonStationReady() const
{
    ItemPtr station = FindItemByTemplateName("balloonst_1");
    return station.IsValid() && station->GetType() == "building" && station->GetBuildingStatus() == 3;
}

std::wstring NValleyField::Text(const std::string& id) { return GetHost().GetText(id); }

void NValleyField::PlayValleySound(const std::string& id) { GetHost().PlaySound(id); }

void NValleyField::SetNextVisible(bool visible)
{
    if (!dialog)
        return;
    counted::ptr<Vela::NControl> next = dialog->FindControl("idNext");
    // Does nothing when the dialog has no such control or the control is not a widget.
    if (Vela::Widget* widget = next.IsValid() ? next->AsWidget() : nullptr)
        widget->SetVisible(visible);
}
