#include "game/frontend/GameApp.h"

#include "engine/system/KLog.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "ui/widgets/WidgetManager.h"
#include "game/items/ItemMakers.h"
#include "game/frontend/dialogs/DialogMakers.h"

const std::vector<std::wstring> GameApp::kStartGroups = { L"INIT", L"LOADING_SCREEN" };
const std::vector<std::wstring> GameApp::kBackgroundGroups = { L"GAME" };

GameApp::GameApp()
{
    waitForVSync = true;
    customCursor = true;
    SetSize(1024, 768);
    SetColorDepth(32);
    // The loading thread waits until something is on screen to show progress.
    autoStartLoading = false;
    factories.createWidgetManager = [this] { return new Vela::WidgetManager(this); };
    // The board makes items by class name; the item classes say how.
    RegisterItemMakers();
    RegisterDialogMakers();
    SetItemWorld(&itemWorld);
}

GameApp::~GameApp()
{
    SetItemWorld(nullptr);
}

bool GameApp::LoadGroup(const std::wstring& group)
{
    Vela::ResourceManager* resources = GetResourceManager();
    if (!resources->LoadResources(group))
        return false;
    loadedGroups.push_back(group);
    logMessage("GameApp: resource group %s loaded on the %s thread", Vela::ConvertToString(group).c_str(),
               std::this_thread::get_id() == mainThread ? "main" : "loading");
    return true;
}

void GameApp::ReportResourceError()
{
    loadingFailed.store(true, std::memory_order_release);
    Vela::ResourceManager* resources = GetResourceManager();
    // A manifest that cannot be read leaves no failure text behind.
    if (resources && !resources->GetErrorText().empty())
        resources->ShowResourceError(false);
    else
        ShowFatalErrorW(std::wstring(L"The resource manifest could not be read: ") + kManifestPath);
}

void GameApp::InitAfterWindow()
{
    Vela::ResourceManager* resources = GetResourceManager();
    bool ready = resources && resources->ParseResourcesFile(kManifestPath);
    for (size_t i = 0; ready && i < kStartGroups.size(); i++)
        ready = LoadGroup(kStartGroups[i]);
    if (!ready) {
        ReportResourceError();
        Shutdown();
        return;
    }
    int total = 0;
    for (const std::wstring& group : kBackgroundGroups)
        total += resources->GetGroupResourceCount(group);
    loadingTotal.store(total, std::memory_order_release);
    startGroupsLoaded = true;
}

void GameApp::UpdateFrames()
{
    VelaAppBase::UpdateFrames();
    // The loading screen starts the loading thread once it shows; until that
    // screen exists the first update after the start groups does.
    if (startGroupsLoaded && !loadingStarted)
        StartLoadingThread();
}

void GameApp::LoadInBackground()
{
    for (const std::wstring& group : kBackgroundGroups) {
        if (IsShutdown())
            return;
        if (!LoadGroup(group)) {
            ReportResourceError();
            return;
        }
        loadingCount.fetch_add(GetResourceManager()->GetGroupResourceCount(group), std::memory_order_acq_rel);
    }
}

void GameApp::OnLoadingDone()
{
    if (loadingFailed.load(std::memory_order_acquire)) {
        TraceLog("loading failed");
        return;
    }
    loaded = true;
    logMessage("GameApp: loading done");
}

void GameApp::ReleaseAll()
{
    if (Vela::AppWidgetManager* widgets = GetWidgetManager())
        widgets->RemoveAllWidgets();
    if (Vela::ResourceManager* resources = GetResourceManager())
        for (auto group = loadedGroups.rbegin(); group != loadedGroups.rend(); ++group)
            resources->DeleteGroup(*group);
    loadedGroups.clear();
}
