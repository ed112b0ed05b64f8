/*
 * Checks work that the application puts off: loading on a second thread, and objects whose
 * deletion waits until no update pass is running. The loading thread only reports progress and its
 * end; the main thread notices this in UpdateFrames and calls the completion there, exactly once.
 * GatedLoader holds the loading work at a known point, so the tests need no guessed delays.
 */
#include "engine/system/KObjectBase.h"
#include "tests/support/AppTestDoubles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

class GatedLoader : public Vela::VelaAppBase {
public:
    void LoadingThreadProc() override
    {
        loaderThread = std::this_thread::get_id();
        loadingTotal = 4;
        loadingCount = 2;
        // Progress stands at 2 of 4 until the test opens the gate, so the half-way value can be
        // read without a race.
        while (!gate.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fail)
            throw std::runtime_error("a resource group is broken");
        loadingCount = 5; // more than the total: progress stays at 1
    }
    void LoadingThreadCompleted() override
    {
        completions++;
        completedOn = std::this_thread::get_id();
    }

    // Atomic because another thread sets it while the loader polls it. The plain fail flag is safe
    // only when set before the thread starts.
    std::atomic<bool> gate { false };
    bool fail = false;
    std::thread::id loaderThread;
    std::thread::id completedOn;
    int completions = 0;
};

void waitUntil(const std::function<bool()>& condition)
{
    // A timeout marks the test as failed but does not stop it, so the lines after a wait still
    // run.
    EXPECT_TRUE(k3test::waitFor(condition));
}

TEST(LoadingThread, ProgressAndTheEndHandledOnceOnTheMainThread)
{
    GatedLoader app;
    EXPECT_EQ(app.GetLoadingProgress(), 0.0f);
    app.StartLoadingThread();
    app.StartLoadingThread(); // once only
    waitUntil([&] { return app.loadingCount.load() == 2; });
    EXPECT_EQ(app.GetLoadingProgress(), 0.5f);
    app.gate = true;
    waitUntil([&] { return app.loadingDone.load(); });
    EXPECT_EQ(app.GetLoadingProgress(), 1.0f);
    // loadingDone comes from the loading thread; loadingCompleted has to wait for the main
    // thread's next update.
    EXPECT_FALSE(app.loadingCompleted);

    app.UpdateFrames();
    app.UpdateFrames();
    EXPECT_EQ(app.completions, 1);
    EXPECT_EQ(app.completedOn, std::this_thread::get_id());
    EXPECT_NE(app.loaderThread, std::this_thread::get_id());
    EXPECT_EQ(app.loadingThread, nullptr);
    EXPECT_EQ(app.GetLoadingProgress(), 1.0f);
}

TEST(LoadingThread, AnExceptionFromTheLoadingWorkIsAFailedLoadThatEndsTheLoop)
{
    GatedLoader app;
    auto* window = new k3test::FakeWindow();
    app.window = window;
    app.fail = true;
    app.gate = true;
    app.StartLoadingThread();
    // The exception must be caught on the loading thread, since one that leaves a thread's
    // function ends the whole process.
    waitUntil([&] { return app.loadingDone.load(); });
    EXPECT_TRUE(app.loadingFailed);
    // Start is to meet the load that has already failed, not to begin one.
    app.autoStartLoading = false;
    app.Start(); // the first pass sees the failure and shuts down
    EXPECT_TRUE(app.IsShutdown());
    EXPECT_TRUE(window->terminated);
    EXPECT_EQ(app.completions, 0);
}

TEST(LoadingThread, ShutdownWaitsForTheLoadingWork)
{
    GatedLoader app;
    app.window = new k3test::FakeWindow();
    app.StartLoadingThread();
    // The work goes on until the shutdown has been asked for.
    std::thread opener([&] {
        k3test::waitFor([&] { return app.IsShutdown(); });
        app.gate = true;
    });
    app.Shutdown();
    app.WaitForLoadingThread();
    EXPECT_TRUE(app.loadingDone);
    EXPECT_EQ(app.loadingCount, 5);
    // Joined before the locals it refers to go away; destroying a thread that is still joinable
    // would end the process.
    opener.join();
}

// Writes its name to the log when destroyed and can queue another object from its destructor,
// which makes the queue grow while it is being worked off.
class Tracked : public KObjectBase {
public:
    Tracked(std::vector<std::string>& log, std::string name, Vela::VelaAppBase* app = nullptr, KObjectBase* queueOnDelete = nullptr)
        : log(log), name(std::move(name)), app(app), queueOnDelete(queueOnDelete)
    {
    }
    ~Tracked() override
    {
        log.push_back(name);
        if (app && queueOnDelete)
            app->AddToDeleteQueue(queueOnDelete);
    }
    std::vector<std::string>& log;
    std::string name;
    Vela::VelaAppBase* app;
    KObjectBase* queueOnDelete;
};

TEST(DeleteQueue, DeletesOnceInOrderOutsideAPassIncludingWhatDestructorsQueue)
{
    Vela::VelaAppBase app;
    std::vector<std::string> deleted;
    auto* late = new Tracked(deleted, "late");
    auto* first = new Tracked(deleted, "first", &app, late);
    auto* second = new Tracked(deleted, "second");
    app.AddToDeleteQueue(first);
    app.AddToDeleteQueue(second);
    // Queued a second time, yet it may be deleted only once; the null after it is ignored.
    app.AddToDeleteQueue(first);
    app.AddToDeleteQueue(nullptr);

    app.updateDepth = 1; // inside a pass: everything stays valid
    app.ProcessDeleteQueue();
    EXPECT_TRUE(deleted.empty());
    app.updateDepth = 0;
    app.ProcessDeleteQueue();
    // "late" joins the queue while "first" is being destroyed, behind "second", and still goes in
    // the same call.
    EXPECT_EQ(deleted, (std::vector<std::string> { "first", "second", "late" }));
    EXPECT_TRUE(app.deleteQueue.empty());
}

} // namespace
