// Runs an application object on stand-in window and widgets from start-up
// to shut-down, as the program would, and logs what the test looks for.
// Started by the application tests with $XDG_DATA_HOME and
// $XDG_RUNTIME_DIR pointing at folders of the test.
//
//   k3_app_probe <content folder> <mode> [command-line words...]
//   modes: run    on an offscreen engine window, until loading was handled
//                 and 30 frames were shown
//          wait   on a stand-in window, until another start asks this one to
//                 come forward
//          game   the game's application class as the program runs it, on
//                 the offscreen engine window of "run"
//   exit codes: 0 after Start, 3 when Init refused, 4 when it refused
//   because another start holds the instance lock, 5 because something
//   other than a file stands at the lock's path

#include "engine/system/KLog.h"
#include "engine/system/KObjectBase.h"
#include "engine/window/KRenderFactory.h"
#include "framework/app/EngineAppWindow.h"
#include "game/frontend/GameApp.h"
#include "tests/support/TestWindow.h"
#include "tests/support/AppTestDoubles.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

class Queued : public KObjectBase {
public:
    ~Queued() override { logMessage("probe: queued object deleted"); }
};

// An engine window on SDL's offscreen driver (the window layer's own one
// without a device, or a render back end's); its run ends once loading was
// handled and 30 frames were shown.
class ProbeWindow : public Vela::EngineAppWindow {
public:
    explicit ProbeWindow(KWindow* window) : EngineAppWindow(window) {}
    int flipBackBuffer(bool waitWhileInactive) override
    {
        int result = EngineAppWindow::flipBackBuffer(waitWhileInactive);
        if (++flips >= 30 && Vela::gVelaAppBase->loadingCompleted)
            engineWindow()->setQuitRequested(true);
        return result;
    }
    int flips = 0;
};

class ProbeApp : public Vela::VelaAppBase {
public:
    void InitHook() override
    {
        loadingTotal = 3;
        logMessage("probe: init hook, music volume %d, windowed %d", musicVolume, windowed ? 1 : 0);
    }
    void LoadingThreadProc() override
    {
        loaderThread = std::this_thread::get_id();
        for (int step = 0; step < 3 && !IsShutdown(); step++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            loadingCount++;
            logMessage("probe: loaded group %d", step + 1);
        }
    }
    void LoadingThreadCompleted() override
    {
        logMessage("probe: loading handled on the %s thread",
                   loaderThread != std::this_thread::get_id() ? "main" : "loading");
        AddToDeleteQueue(new Queued());
    }
    void ShutdownHook() override { logMessage("probe: shutdown hook"); }

    std::thread::id loaderThread;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::string mode = argv[2];
    std::string commandLine;
    for (int i = 3; i < argc; i++)
        commandLine += std::string(i > 3 ? " " : "") + argv[i];

    std::unique_ptr<Vela::VelaAppBase> made;
    if (mode == "game")
        made = std::make_unique<GameApp>();
    else
        made = std::make_unique<ProbeApp>();
    Vela::VelaAppBase& app = *made;
    app.programFolder = argv[1];
    app.factories.createRenderWindow = [&mode](int type) -> Vela::AppWindow* {
        logMessage("probe: renderer %d", type);
        if (mode == "game") { // the program's own renderers, as it tries them
            KWindow* made = createRenderWindow(type, false);
            return made ? new ProbeWindow(made) : nullptr;
        }
        if (mode == "nowindow" || type != Vela::kRendererOpenGL)
            return nullptr; // only the OpenGL back end is there
        if (mode == "run")
            return new ProbeWindow(new TestWindow());
        return new k3test::FakeWindow(); // ends when a second start asks it to come forward
    };
    if (mode != "game") // the game runs without widgets until its screens exist
        app.factories.createWidgetManager = [] { return new k3test::RecordingWidgetManager(); };
    app.ParseCommandLine(commandLine);
    if (!app.Init())
        return app.FoundRunningCopy() ? 4 : !app.LockRefusal().empty() ? 5 : 3;
    app.Start();
    return 0;
}
