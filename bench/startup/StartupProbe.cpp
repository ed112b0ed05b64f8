#include "bench/startup/StartupProbe.h"

#include "bench/startup/TimedLoadLevelDlg.h"
#include "bench/startup/TimedResourceManager.h"
#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/DialogManager.h"

#include <chrono>

StartupProbe::StartupProbe(const std::string& contentFolder, int level, int loads) : level(level), loadsAsked(loads)
{
    programFolder = contentFolder;
    factories.createResourceManager = [this] {
        timedResources = new TimedResourceManager();
        return timedResources;
    };
    // The game's own dialog, its build timed; it replaces the game's maker.
    DialogMakerTable::Register(DialogId::LoadLevel, [this](const DialogArgs& args) -> Vela::NDialog* {
        return new TimedLoadLevelDlg(args.application, args.number, current);
    });
}

int64_t StartupProbe::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StartupProbe::MarkOnce(ProbeReport::Mark mark)
{
    if (report.marks[mark] == 0)
        report.marks[mark] = Now();
}

const ProbeReport& StartupProbe::Report()
{
    const int64_t start = loadingStart.load();
    const int64_t end = loadingEnd.load();
    report.marks[ProbeReport::LoadingStart] = start;
    report.marks[ProbeReport::LoadingEnd] = end;
    // Written by the loading thread, which has been waited for.
    report.spans[ProbeReport::LoadingWork] = loadingWork;
    report.resourceCpuNs = loadedResources;
    return report;
}

void StartupProbe::Fail(const std::string& why)
{
    if (report.error.empty())
        report.error = why;
    stage = Stage::Done;
    Shutdown();
}

// --- Start-up --------------------------------------------------------------

void StartupProbe::InitHook()
{
    MarkOnce(ProbeReport::Window);
    report.spans[ProbeReport::Launch].cpuNs = LevelLoadSample::ProcessCpuNs();
    const int64_t cpuStart = LevelLoadSample::ThreadCpuNs();
    GameApp::InitHook();
    MarkOnce(ProbeReport::SetUp);
    report.spans[ProbeReport::SetUpWork] = { report.marks[ProbeReport::SetUp] - report.marks[ProbeReport::Window],
                                             LevelLoadSample::ThreadCpuNs() - cpuStart };
}

void StartupProbe::LoadingThreadProc()
{
    if (timedResources)
        timedResources->TimeThisThread();
    const int64_t start = Now();
    loadingStart.store(start);
    const int64_t cpuStart = LevelLoadSample::ThreadCpuNs();
    GameApp::LoadingThreadProc();
    // Taken here, while the resource manager is alive: the shut-down deletes
    // it before the report is made. Before the first group: achievements,
    // level list, dialog layouts and music; then the resources themselves.
    // Its pauses are sleeps: the thread's processor time is its work.
    const int64_t firstGroup = timedResources ? timedResources->FirstGroupStart() : 0;
    if (firstGroup != 0) {
        loadingWork = { firstGroup - start + timedResources->LoadingNs(), LevelLoadSample::ThreadCpuNs() - cpuStart };
        loadedResources = timedResources->ResourceCpuNs();
    }
    loadingEnd.store(Now());
}

void StartupProbe::LoadingThreadCompleted()
{
    MarkOnce(ProbeReport::LoadingDone);
    report.resources = loadingCount.load();
    GameApp::LoadingThreadCompleted();
    if (!IsLoaded())
        Fail("the loading thread failed (see the game's log)");
}

// The loading screen takes the logo's place inside an update step; the one
// that leaves it makes the main menu, which a later one shows when the
// screen has gone black.
void StartupProbe::WatchStartUp(int64_t stepStart, bool hadLoadingScreen, ScreenKind kindBefore)
{
    const TimedWork step = StepSoFar(stepStart);
    if (GetLoadingScreen())
        MarkOnce(ProbeReport::LoadingScreen);
    else if (hadLoadingScreen && IsLoaded())
        report.spans[ProbeReport::MenuMade] = step;
    if (kindBefore != ScreenKind::MainMenu && ShownKind() == ScreenKind::MainMenu) {
        MarkOnce(ProbeReport::MenuOpen);
        report.spans[ProbeReport::MenuPush] = step;
        awaitMenuFrame = true;
    }
}

// The screen at the top of the dialog manager's stack (its "top kind" is
// cleared when a full screen replaces the stack).
ScreenKind StartupProbe::ShownKind() const
{
    const counted::ptr<DialogManager> dialogs = GetDialogManagerPtr();
    if (!dialogs.IsValid() || dialogs->GetKindStack().empty())
        return ScreenKind::None;
    return dialogs->GetKindStack().back();
}

bool StartupProbe::MenuSettled() const
{
    return ShownKind() == ScreenKind::MainMenu && !GetDialogManagerPtr()->IsFading();
}

// --- The main loop's steps -------------------------------------------------

TimedWork StartupProbe::StepSoFar(int64_t stepStart) const
{
    return { Now() - stepStart, LevelLoadSample::ThreadCpuNs() - stepCpuStart };
}

void StartupProbe::Watched(const std::function<void()>& step)
{
    const int64_t start = Now();
    stepCpuStart = LevelLoadSample::ThreadCpuNs();
    const bool hadLoadingScreen = GetLoadingScreen() != nullptr;
    const ScreenKind kindBefore = ShownKind();
    const bool screenShownBefore = IsGameScreenShown();
    step();
    if (stage == Stage::Starting)
        WatchStartUp(start, hadLoadingScreen, kindBefore);
    else
        DriveLevelLoads(start, screenShownBefore);
}

void StartupProbe::UpdateFrames()
{
    Watched([this] { GameApp::UpdateFrames(); });
}

void StartupProbe::UpdateFTimeAcc(float fraction)
{
    Watched([this, fraction] { GameApp::UpdateFTimeAcc(fraction); });
}

void StartupProbe::Draw(Vela::AppGraphics* context)
{
    drawStart = Now();
    drawCpuStart = LevelLoadSample::ThreadCpuNs();
    GameApp::Draw(context);
}

void StartupProbe::FinishFrame(int32_t& lastFrameTime, double& pending)
{
    GameApp::FinishFrame(lastFrameTime, pending);
    const TimedWork frame { Now() - drawStart, LevelLoadSample::ThreadCpuNs() - drawCpuStart };
    if (awaitMenuFrame) {
        report.spans[ProbeReport::MenuFrame] = frame;
        awaitMenuFrame = false;
    }
    if (stage == Stage::AwaitFrame) {
        current.phases[LevelLoadSample::Frame] = frame;
        report.loads.push_back(current);
        current = LevelLoadSample();
        stage = Stage::LeaveLevel;
    } else if ((stage == Stage::Starting || stage == Stage::AwaitMenu) && MenuSettled()) {
        MarkOnce(ProbeReport::MenuShown);
        stage = Stage::MenuReady;
    }
}

// From the main menu: open the loading dialog as the map does; once it
// shows, fill its bar at once (the 3.5 s are presentation) and go on; time
// the update that makes the game screen and the frame after it; back to the
// main menu, which stops the level and frees its groups.
void StartupProbe::DriveLevelLoads(int64_t stepStart, bool screenShownBefore)
{
    const counted::ptr<DialogManager> dialogs = GetDialogManagerPtr();
    if (!dialogs.IsValid())
        return Fail("no dialog manager");
    switch (stage) {
    case Stage::MenuReady:
        if (static_cast<int>(report.loads.size()) >= loadsAsked) {
            stage = Stage::Done;
            Shutdown();
            return;
        }
        dialogs->OpenLoadLevel(level);
        stage = Stage::AwaitDialog;
        break;
    case Stage::AwaitDialog:
        if (ShownKind() == ScreenKind::LoadLevel && !dialogs->IsFading())
            ContinueLoadedLevel();
        break;
    case Stage::AwaitScreen:
        if (!screenShownBefore && IsGameScreenShown()) {
            current.phases[LevelLoadSample::Screen] = StepSoFar(stepStart);
            stage = Stage::AwaitFrame;
        }
        break;
    case Stage::LeaveLevel:
        dialogs->OpenMainMenu(false);
        stage = Stage::AwaitMenu;
        break;
    default:
        break;
    }
}

void StartupProbe::ContinueLoadedLevel()
{
    auto* dialog = dynamic_cast<LoadLevelDlg*>(GetDialogManagerPtr()->GetCurrentScreen());
    if (!dialog)
        return Fail("the level-loading dialog is not on the screen");
    if (!dialog->IsLevelLoaded())
        return Fail("level " + std::to_string(level) + " could not be read");
    dialog->OnGenerate();
    dialog->Continue();
    stage = Stage::AwaitScreen;
}
