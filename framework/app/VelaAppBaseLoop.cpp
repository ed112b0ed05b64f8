// The application object's main loop, frame, loading thread and delete queue.
#include "framework/app/VelaAppBase.h"

#include "engine/system/KCrashFilter.h"
#include "engine/system/KLog.h"
#include "engine/graphics/KGraphic.h"
#include "framework/media/FontManager.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "engine/system/KMiscTools.h"
#include "engine/system/KObjectBase.h"
#include "engine/system/KSysThread.h"

#include <algorithm>
#include <cmath>

namespace Vela {

namespace {
constexpr int32_t kMaxClockStep = 250;
constexpr double kMaxPending = 200.0;
constexpr double kStepMs = 10.0;
constexpr int kUpdatesPerCheck = 100;
constexpr uint32_t kCheckMinimumMs = 800;
constexpr int kChecksToDistrust = 3;
constexpr int kUpdatesBeforeDraw = 10;

void addPending(double& pending, int32_t& last, int32_t now)
{
    if (last != 0) {
        pending += static_cast<double>(now - last);
        if (pending >= kMaxPending)
            pending = kMaxPending;
        if (pending <= 0)
            pending = 0;
    }
    last = now;
}
} // namespace

int VelaAppBase::GetAppTime()
{
    if (lastClock == 0) {
        lastClock = getMilliseconds();
        return appTime;
    }
    uint32_t reading = getMilliseconds();
    int32_t step = static_cast<int32_t>(reading - lastClock);
    if (step < 0) {
        appTime += static_cast<int32_t>(std::min<uint32_t>(averageStep, kMaxClockStep));
    } else if (step > 0 && step <= kMaxClockStep) {
        averageStep = (averageStep * stepSamples + static_cast<uint32_t>(step)) / (stepSamples + 1);
        stepSamples++;
        if (stepSamples > 5000)
            stepSamples = 1000;
        appTime += step;
    } else if (step > kMaxClockStep) {
        appTime += kMaxClockStep;
    }
    lastClock = reading;
    return appTime;
}

void VelaAppBase::Start()
{
    if (IsShutdown())
        return;
    setCrashHandler(UnhandledExceptionReport);
    if (autoStartLoading)
        StartLoadingThread();
    loop = LoopState();
    inMainLoop = true;
    while (!IsShutdown()) {
        if (!window || window->isQuitRequested())
            break;
        // Dialogs, levels and board ticks all start inside a pass; a content
        // id one of them needs and cannot find ends the game here, with the
        // resource error box, and the program then ends as when closed.
        try {
            MainLoopPass();
        } catch (const ResourceManagerException& error) {
            updateDepth--; // only the pass's update and drawing steps throw
            logMessage("Vela::VelaAppBase::Start :Error: a resource lookup failed");
            if (resourceManager) {
                resourceManager->Fail(error.GetMessage());
                resourceManager->ShowResourceError(true);
            }
            Shutdown();
        }
    }
    ShutdownAfterLoop();
}

void VelaAppBase::MainLoopPass()
{
    if (loop.state == 3)
        loop.state = 0;
    if (loadingFailed.load(std::memory_order_acquire))
        Shutdown();
    int32_t now = GetAppTime();
    updateDepth++;
    const FramePace pace = CurrentFramePace();

    switch (loop.state) {
    case 0:
        window->processEvents();
        if (!ProcessEvents(0))
            loop.state = 1;
        break;
    case 1:
        if (!loadingFailed.load(std::memory_order_acquire) && !IsShutdown())
            DecideStep(now, pace);
        break;
    case 2:
        CatchUpStep(pace);
        break;
    default:
        loop.state = 0;
        break;
    }

    updateDepth--;
    ProcessDeleteQueue();
    if (fontManager)
        fontManager->Purge(false);
    if (imageManager)
        imageManager->Purge(false);
}

VelaAppBase::FramePace VelaAppBase::CurrentFramePace()
{
    FramePace pace;
    pace.vsync = waitForVSync && !vsyncBroken;
    int refresh = window->getDisplayFrequency();
    if (refresh == 0)
        refresh = 60;
    if (waitForVSync) {
        pace.frameMs = static_cast<float>(1000.0f / static_cast<float>(refresh));
        pace.stepsPerFrame = static_cast<float>(1000.0f / static_cast<float>(refresh * 10));
    } else {
        // Without the setting every 10 ms update would be followed by a
        // frame: 100 presents a second that no display shows. Frames keep
        // to the display's rate instead; the updates keep theirs.
        pace.minFrameMs = 1000.0 / refresh;
    }
    // A screen at rest needs no more than a slow drift's frames; a present
    // that blocks on the display paces the loop itself and is left alone.
    if (!pace.vsync && IsAtRest())
        pace.minFrameMs = std::max(pace.minFrameMs, kRestFrameMs);
    return pace;
}

void VelaAppBase::DecideStep(int32_t now, const FramePace& pace)
{
    if (!pace.vsync)
        addPending(loop.pending, loop.lastTime, GetAppTime());
    const double available = loop.pending;
    loop.updatesWithoutDraw++;
    const bool drawFirst = loop.updatesWithoutDraw >= kUpdatesBeforeDraw && loadingCompleted;
    bool due = false;
    if (!drawFirst) {
        if (pace.vsync)
            due = !loop.updatedSinceDraw || available >= std::floor(0.75 * pace.frameMs);
        else
            due = available >= pace.frameMs;
    }
    if (due) {
        CheckVSync(now);
        UpdateFrames();
        loop.state = 2;
        loop.updatedSinceDraw = true;
        return;
    }
    if (IsShutdown())
        return;
    loop.state = 3;
    loop.updatesWithoutDraw = 0;
    DrawOrWait(available, drawFirst, pace);
}

void VelaAppBase::CheckVSync(int32_t now)
{
    vsyncCheckCount++;
    if (vsyncCheckCount < kUpdatesPerCheck)
        return;
    if (static_cast<uint32_t>(now - loop.lastCheckTime) > kCheckMinimumMs) {
        loop.checkFailures = 0;
    } else if (++loop.checkFailures >= kChecksToDistrust) {
        vsyncBroken = true;
    }
    loop.lastCheckTime = now;
    vsyncCheckCount = 0;
}

void VelaAppBase::DrawOrWait(double available, bool drawFirst, const FramePace& pace)
{
    // Without vertical sync loop.lastTime is the time this pass read.
    const double untilFrame = loop.nextFrameTime - loop.lastTime;
    const bool frameHeld = pace.minFrameMs > 0 && !drawFirst && untilFrame > 0;
    if (loop.updatedSinceDraw && !frameHeld) {
        if (pace.minFrameMs > 0) {
            if (-untilFrame >= pace.minFrameMs) // a late frame does not make the next ones early
                loop.nextFrameTime = loop.lastTime;
            loop.nextFrameTime += pace.minFrameMs;
        }
        loop.frameStartTime = GetAppTime();
        Draw(graphics);
        GetAppTime();
        FinishFrame(loop.lastTime, loop.pending);
        loop.updatedSinceDraw = false;
        RestAfterFrame(pace);
        return;
    }
    double rest = pace.frameMs - available;
    if (loop.updatedSinceDraw)
        rest = std::min(rest, untilFrame);
    // The clock counts whole milliseconds: rounding up waits until the first
    // reading at which the update or frame is due, where rounding down would
    // leave the loop spinning through the last fraction.
    const int milliseconds = static_cast<int>(std::ceil(rest));
    if (milliseconds > 0)
        services->waitMilliseconds(static_cast<uint32_t>(milliseconds));
}

// With presents that block on the display the loop cannot hold a frame back
// (the present paces it); at rest it sleeps the display's frames it skips
// instead. The present after the sleep waits for the next refresh, and the
// time slept reaches the updates through the pending time, as a slow
// present's would. A present that returned without waiting a whole refresh
// (a display that shows frames at once, or a device that only keeps them a
// refresh apart) leaves the frame's start as the only clock: the sleep then
// lasts until a rest frame's time after it, or the skipped refreshes would
// be spent drawing.
void VelaAppBase::RestAfterFrame(const FramePace& pace)
{
    if (!pace.vsync || !IsAtRest())
        return;
    const double sinceStart = static_cast<double>(GetAppTime() - loop.frameStartTime);
    const double rest = std::max(kRestFrameMs - pace.frameMs, kRestFrameMs - sinceStart);
    const int milliseconds = static_cast<int>(rest);
    if (milliseconds > 0)
        services->waitMilliseconds(static_cast<uint32_t>(milliseconds));
}

void VelaAppBase::CatchUpStep(const FramePace& pace)
{
    loop.state = 3;
    loop.stepAccumulator += pace.stepsPerFrame - 1;
    while (loop.stepAccumulator >= 1) {
        if (IsShutdown())
            return;
        loop.updatesWithoutDraw++;
        UpdateFrames();
        loop.stepAccumulator -= 1;
    }
    if (IsShutdown())
        return;
    UpdateFTimeAcc(static_cast<float>(pace.stepsPerFrame));
    loop.pending -= pace.frameMs;
    if (pace.vsync) {
        loop.pending -= static_cast<double>(0.2f);
        if (loop.pending < 0)
            loop.pending = 0;
    }
}

void VelaAppBase::UpdateFrames()
{
    if (loadingDone.load(std::memory_order_acquire) && !loadingCompleted) {
        loadingCompleted = true;
        LoadingThreadCompleted();
        delete loadingThread;
        loadingThread = nullptr;
    }
    if (soundManager) {
        bool focused = HasFocus();
        TakeFocusSound(focused);
        if (focused)
            SetMusicVolume(GetMusicVolume());
    }
    if (loadingCompleted && loadingDone.load(std::memory_order_acquire)) {
        if (soundManager)
            soundManager->Update();
        if (musicManager)
            musicManager->Update();
    }
    if (widgetManager)
        widgetManager->UpdateFrame();
    rateCounters[2].Tick(GetAppTime());
}

void VelaAppBase::UpdateFTimeAcc(float fraction)
{
    if (widgetManager)
        widgetManager->UpdateFrameF(fraction);
    rateCounters[3].Tick(GetAppTime());
}

void VelaAppBase::Draw(AppGraphics* context)
{
    window->setViewTransform(0, 0, 0, 1, false);
    if (context) {
        context->BeginFrame();
        context->PrepareDraw();
    }
    if (!IsShutdown() && widgetManager && widgetManager->DrawScreen(context))
        rateCounters[1].Tick(GetAppTime());
}

void VelaAppBase::DrawCustomCursor()
{
    // Kind 11 is the "no cursor" kind: nothing is drawn for it.
    constexpr int kHiddenCursor = 11;
    if (!customCursor || cursorKind == kHiddenCursor || !window || !window->isMouseInClientArea())
        return;
    VelaImage* image = cursorImages[cursorKind];
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    if (!picture)
        return;
    // Whatever clip and transform the widgets left, the cursor is drawn on
    // the plain screen.
    window->setViewTransform(0, 0, 0, 1, false);
    const float width = picture->getWidth();
    const float height = picture->getHeight();
    const auto left = static_cast<short>(static_cast<int>(float(services->getMouseX()) - 1 - width * 0.5f));
    const auto top = static_cast<short>(static_cast<int>(float(services->getMouseY()) - 1 - height * 0.5f));
    picture->blendRegion(0, 0, width, height, left, top, false, false);
}

void VelaAppBase::FinishFrame(int32_t& lastFrameTime, double& pending)
{
    // Frames are drawn straight into the back buffer; the cursor goes over
    // the finished frame, under the diagnostics.
    if (graphics)
        graphics->EndFrame();
    DrawCustomCursor();
    DrawRateCounters();
    DrawDebugOverlay();
    window->flipBackBuffer(true);
    rateCounters[0].Tick(GetAppTime());
    GetAppTime();
    addPending(pending, lastFrameTime, GetAppTime());
}

void VelaAppBase::LoadingThreadEntry(void* application, int32_t)
{
    VelaAppBase* app = static_cast<VelaAppBase*>(application);
    // Whatever escapes the game's loading work is a failed load, not a
    // loading screen that waits for ever.
    try {
        app->LoadingThreadProc();
    } catch (...) {
        logMessage("Vela::VelaAppBase::LoadingThreadEntry :Error: the loading work ended with an exception");
        app->loadingFailed.store(true, std::memory_order_release);
    }
    app->loadingDone.store(true, std::memory_order_release);
}

void VelaAppBase::StartLoadingThread()
{
    if (loadingStarted)
        return;
    loadingStarted = true;
    delete loadingThread;
    loadingThread = new KSysThread(LoadingThreadEntry, this, 0);
    loadingThread->setPriority(-1);
    if (!loadingThread->isRunning()) {
        // No thread: the work runs here, so the game still loads.
        LoadingThreadEntry(this, 0);
    }
}

void VelaAppBase::WaitForLoadingThread()
{
    while (loadingStarted && !loadingDone.load(std::memory_order_acquire))
        services->waitMilliseconds(20);
    if (loadingThread)
        loadingThread->waitForEnd();
}

float VelaAppBase::GetLoadingProgress() const
{
    if (loadingCompleted)
        return 1.0f;
    int total = loadingTotal.load(std::memory_order_acquire);
    if (!loadingStarted || total == 0)
        return 0.0f;
    float progress = static_cast<float>(loadingCount.load(std::memory_order_acquire)) / static_cast<float>(total);
    return std::min(progress, 1.0f);
}

void VelaAppBase::AddToDeleteQueue(KObjectBase* object)
{
    if (std::find(deleteQueue.begin(), deleteQueue.end(), object) == deleteQueue.end())
        deleteQueue.push_back(object);
}

void VelaAppBase::ProcessDeleteQueue()
{
    if (updateDepth != 0)
        return;
    // Indexing, not iterators: a destructor may queue more objects.
    for (size_t i = 0; i < deleteQueue.size(); i++) {
        KObjectBase* object = deleteQueue[i];
        deleteQueue[i] = nullptr;
        delete object;
    }
    deleteQueue.clear();
}

} // namespace Vela
