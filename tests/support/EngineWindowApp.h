#pragma once

// An application object on the window layer's own window (no device),
// started from the source tree's content with private data and runtime
// folders; the current folder that start-up changes is given back.

#include "framework/app/EngineAppWindow.h"
#include "tests/support/TestWindow.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/AppTestDoubles.h"

#include <cstdlib>
#include <filesystem>

namespace k3test {

struct EngineWindowApp {
    EngineWindowApp()
    {
        dataFolder();
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        std::filesystem::remove(dataFolder() + "settings.xml");
        app.programFolder = K3_SOURCE_DIR;
        app.autoStartLoading = false;
        app.factories.createRenderWindow = [this](int type) -> Vela::AppWindow* {
            if (type != Vela::kRendererOpenGL)
                return nullptr;
            engineWindow = new TestWindow();
            return new Vela::EngineAppWindow(engineWindow);
        };
        app.factories.createWidgetManager = [this] { return widgets = new RecordingWidgetManager(); };
        app.ParseCommandLine("-opengl");
    }
    ~EngineWindowApp() { std::filesystem::current_path(previous); }
    EngineWindowApp(const EngineWindowApp&) = delete;
    EngineWindowApp& operator=(const EngineWindowApp&) = delete;

    std::filesystem::path previous = std::filesystem::current_path();
    TempDir runtime;
    Vela::VelaAppBase app;
    TestWindow* engineWindow = nullptr;
    RecordingWidgetManager* widgets = nullptr;
};

} // namespace k3test
