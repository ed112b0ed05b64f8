#include "engine/text/KTextCharacterSet.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/AppTestDoubles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using k3test::FakeWindow;

// Start-up runs from the source tree's content; the current folder it
// changes is given back afterwards.
class StartupTest : public ::testing::Test {
protected:
    StartupTest()
    {
        k3test::dataFolder();
        static k3test::TempDir runtime;
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        app.programFolder = K3_SOURCE_DIR;
        app.services = std::make_unique<k3test::RecordingServices>();
        app.factories.createWidgetManager = [this] { return widgets = new k3test::RecordingWidgetManager(); };
        app.factories.createRenderWindow = [this](int type) -> Vela::AppWindow* {
            tried.push_back(type);
            if (type != workingRenderer)
                return nullptr;
            return window = new FakeWindow();
        };
        app.factories.installMediaFactories = [this] {
            // The renderer must exist before images and fonts are given its pictures.
            mediaInstalledWithWindow.push_back(window != nullptr);
        };
    }
    ~StartupTest() override { std::filesystem::current_path(previous); }

    // Start-up opens the log in the data folder; this ends it and reads it.
    static std::string logText()
    {
        closeLogFile();
        return k3test::readTextFile(k3test::dataFolder() + "log.txt");
    }

    std::filesystem::path previous = std::filesystem::current_path();
    Vela::VelaAppBase app;
    std::vector<int> tried;
    std::vector<bool> mediaInstalledWithWindow;
    int workingRenderer = Vela::kRendererOpenGL;
    FakeWindow* window = nullptr;
    k3test::RecordingWidgetManager* widgets = nullptr;
};

TEST_F(StartupTest, RenderersAreTriedInOrderAndAFailureOfAllEndsStartUp)
{
    workingRenderer = -1;
    EXPECT_FALSE(app.Init());
    EXPECT_EQ(tried, (std::vector<int> { 3, 0, 1 }));
    EXPECT_EQ(app.rendererType, Vela::kRendererOpenGL); // the last type tried, though it failed
    EXPECT_TRUE(app.IsShutdown());
    EXPECT_EQ(app.window, nullptr);
    EXPECT_NE(logText().find("Vela:VelaAppBase::Init :Error: Creating Render Device!"), std::string::npos);
}

TEST_F(StartupTest, AProfileNameThatIsNoPlainFolderEndsStartUp)
{
    // A program folder of its own, whose globals name a folder outside.
    k3test::TempDir folder;
    std::filesystem::create_directories(folder.file("res/xml"));
    k3test::writeTextFile(folder.file("res/xml/globals.xml"),
                          R"(<globals><WString id="PROFILE_PATH_NAME" value="../outside"/></globals>)");
    app.programFolder = folder.path();
    auto* services = static_cast<k3test::RecordingServices*>(app.services.get());
    const std::wstring before = Vela::GetProfileFolderName();
    k3test::LogCapture log;
    EXPECT_FALSE(app.Init());
    EXPECT_TRUE(tried.empty()) << "no window is tried";
    EXPECT_TRUE(app.IsShutdown());
    EXPECT_EQ(Vela::GetProfileFolderName(), before);
    EXPECT_NE(std::find(services->calls.begin(), services->calls.end(),
                        "box Content Error: PROFILE_PATH_NAME \"../outside\" is not a plain folder name."),
              services->calls.end());
    EXPECT_NE(log.text().find("Vela:VelaAppBase::Init :Error: PROFILE_PATH_NAME \"../outside\" is not a plain folder name."),
              std::string::npos);
}

TEST_F(StartupTest, OpenGlOnlyWhenAskedAndRussianStrings)
{
    app.ParseCommandLine("-opengl -rus");
    workingRenderer = Vela::kRendererDirect3D9; // would work, but is not asked for
    EXPECT_FALSE(app.Init());
    EXPECT_EQ(tried, (std::vector<int> { 1 }));
    ASSERT_NE(app.GetStrings(), nullptr);
    EXPECT_EQ(app.GetStrings()->GetString(L"TITLE_TEXT"), L"Кельваро 3");
}

TEST_F(StartupTest, AWindowThatCannotOpenIsDroppedForTheNextRenderer)
{
    int opened = 0;
    app.factories.createRenderWindow = [&](int type) -> Vela::AppWindow* {
        tried.push_back(type);
        auto* made = new FakeWindow();
        made->openResult = type == Vela::kRendererDirect3D8;
        opened++;
        return window = made;
    };
    ASSERT_TRUE(app.Init());
    EXPECT_EQ(tried, (std::vector<int> { 3, 0 }));
    EXPECT_EQ(app.rendererType, Vela::kRendererDirect3D8);
    EXPECT_EQ(app.window, window);
}

TEST_F(StartupTest, InitOpensTheWindowAndWiresItsCallbacks)
{
    ASSERT_TRUE(app.Init());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->aspect);
    EXPECT_EQ(window->openedWidth, 1024);
    EXPECT_EQ(window->openedHeight, 768);
    EXPECT_EQ(window->openedDepth, 32);
    EXPECT_FALSE(window->openedWindowed); // the shipped settings say full screen
    EXPECT_EQ(window->openedTitle, "Kelvaro 3");
    EXPECT_EQ(window->maxFrameRate, 0);
    EXPECT_EQ(window->eventCallback, &Vela::VelaAppBase::EngineEventCallback);
    EXPECT_EQ(window->messageHook, &Vela::VelaAppBase::WindowMessageHook);
    EXPECT_EQ(window->backgroundWait, &Vela::VelaAppBase::BackgroundWaitCallback);
    ASSERT_NE(widgets, nullptr);
    EXPECT_EQ(widgets->screen.width, 1024);
    EXPECT_EQ(widgets->screen.height, 768);
    EXPECT_EQ(app.globals->GetWString("PROFILE_PATH_NAME"), L"Kelvaro3");
    ASSERT_NE(app.particleDevice, nullptr);
    EXPECT_EQ(app.particleDevice->drawMode, 1);
    EXPECT_NE(app.particleLibrary, nullptr) << "our library accepts the game's version";
    EXPECT_EQ(getTextCharacterSetEncoding(), 2); // UTF-16 text
    EXPECT_EQ(mediaInstalledWithWindow, (std::vector<bool> { true }));

    std::string text = logText();
    const char* order[] = { "Z -> Trying to create window", "GetCurrentDirectory: ", "Z -> Window was created (looks like)",
                            "Z -> Creating app managers", "Z -> new ImageManager()", "Z -> new FontManager()",
                            "Z -> new MusicManager()", "Z -> new SoundManager()", "Z -> new Graphics()",
                            "Z -> new WidgetManager()", "Z -> Complete app managers creation",
                            "Z -> App init complete" };
    size_t at = 0;
    for (const char* line : order) {
        size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order";
        at = found;
    }
    EXPECT_EQ(text.find("Error: problem with SPRAY"), std::string::npos);
}

// The whole program path in a process of its own: start-up from the
// shipped content, the log and settings in a fresh data folder, loading on
// its thread while the loop runs, shut-down in order.
struct Probe {
    k3test::TempDir home;
    k3test::TempDir runtime;

    // Settings in `environment` ("NAME=value") replace the test's own.
    pid_t start(const std::string& mode, const std::vector<std::string>& words = {},
                const std::vector<std::string>& environment = {})
    {
        std::string program = K3_APP_PROBE;
        std::vector<std::string> arguments = { program, K3_SOURCE_DIR, mode };
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = { "XDG_DATA_HOME=" + home.path(), "XDG_RUNTIME_DIR=" + runtime.path() };
        variables.insert(variables.end(), environment.begin(), environment.end());
        for (char** entry = environ; *entry; entry++) {
            bool replaced = false;
            for (const std::string& variable : variables)
                replaced = replaced || std::strncmp(*entry, variable.c_str(), variable.find('=') + 1) == 0;
            if (!replaced)
                variables.push_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;
        return child;
    }
    // A start in "wait" mode once its start-up is complete; -1 when it
    // never was.
    pid_t startWaiting()
    {
        pid_t child = start("wait");
        k3test::waitFor([&] { return log().find("Z -> App init complete") != std::string::npos; },
                        std::chrono::milliseconds(10));
        if (child > 0 && log().find("Z -> App init complete") != std::string::npos)
            return child;
        if (child > 0) {
            kill(child, SIGKILL);
            wait(child);
        }
        return -1;
    }
    static int wait(pid_t child)
    {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const std::string& name) const { return home.path() + "/Kelvaro3/" + name; }
    std::string log() const { return std::filesystem::exists(file("log.txt")) ? k3test::readTextFile(file("log.txt")) : ""; }
};

TEST(StartupProcess, RunsFromStartToShutdownWithTheLogAndSettingsInTheDataFolder)
{
    Probe probe;
    // The player's copy overrides the shipped settings key by key.
    std::filesystem::create_directories(probe.file(""));
    k3test::writeTextFile(probe.file("settings.xml"), "<Properties>\n\t<Integer id=\"MusicVolume\">30</Integer>\n"
                                                      "\t<Boolean id=\"IsWindowed\">true</Boolean>\n</Properties>\n");
    ASSERT_EQ(Probe::wait(probe.start("run")), 0);

    std::string log = probe.log();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.find(": Start log: Kelvaro 3 1.0\n"), std::string::npos);
    EXPECT_EQ(log.find("Start log"), 10u) << "the start line comes first";
    const char* order[] = { "System: running on", "Z -> Trying to create window", "probe: renderer 3", "probe: renderer 0",
                            "probe: renderer 1", "Z -> App init complete", "probe: loaded group 3",
                            "probe: loading handled on the main thread", "probe: queued object deleted", "Seconds       = ",
                            "probe: shutdown hook", "End log" };
    size_t at = 0;
    for (const char* line : order) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << log;
        at = found;
    }
    EXPECT_NE(log.find("probe: init hook, music volume 30, windowed 1"), std::string::npos);
    // The player's settings are written at exit, in the data folder only:
    // the player's values and the shipped ones the player never changed.
    std::string settings = k3test::readTextFile(probe.file("settings.xml"));
    EXPECT_NE(settings.find("<Integer id=\"MusicVolume\">30</Integer>"), std::string::npos);
    EXPECT_NE(settings.find("<Integer id=\"SfxVolume\">95</Integer>"), std::string::npos);
    EXPECT_NE(settings.find("<Boolean id=\"IsWindowed\">true</Boolean>"), std::string::npos);
}

// The game's application class on the shipped content: the manifest's
// start groups load on the main thread during start-up, the rest on the
// loading thread once the loading screen shows, and the run ends in order.
TEST(StartupProcess, TheGameLoadsItsContentAndShutsDownCleanly)
{
    Probe probe;
    // The renderer's system graphics driver is loaded and unloaded by the
    // window system and leaves allocations no module can be named for (so no
    // suppression can match them): leaks of this run are not counted here;
    // the in-process tests count ours.
    ASSERT_EQ(Probe::wait(probe.start("game", {}, { "LSAN_OPTIONS=detect_leaks=0" })), 0);
    std::string log = probe.log();
    const char* order[] = { "GameApp: resource group INIT loaded on the main thread",
                            "GameApp: resource group LOADING_SCREEN loaded on the main thread",
                            "Z -> App init complete",
                            "Starting loading screen",
                            "GameApp: resource group LEVELS_SHARED loaded on the loading thread",
                            "GameApp: loading done",
                            "Seconds       = ",
                            "End log" };
    size_t at = 0;
    for (const char* line : order) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << log;
        at = found;
    }
    for (const char* absent : { "ERROR", "Failed to load", "ShowResourceError", "Error: Creating Render Device" })
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << " in\n" << log;
    EXPECT_NE(k3test::readTextFile(probe.file("settings.xml")).find("<Integer id=\"MusicVolume\">47</Integer>"),
              std::string::npos);
}

TEST(StartupProcess, ASecondStartRaisesTheFirstAndEndsWithoutALog)
{
    Probe probe;
    pid_t first = probe.startWaiting();
    ASSERT_GT(first, 0);
    std::string before = probe.log();

    EXPECT_EQ(Probe::wait(probe.start("wait")), 4) << "Init refused, knowing another copy runs";
    // The first one was asked to come forward; its window then closes here.
    EXPECT_EQ(Probe::wait(first), 0);
    std::string after = probe.log();
    EXPECT_EQ(after.find("Start log", 11), std::string::npos) << "the second start wrote a log";
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
}

// Something other than a file where the lock is kept, put in place of a
// running copy's lock: a folder, or a symbolic link to a file of the same
// name elsewhere. A start could not see the running copy through it; it
// ends before it writes anything, and leaves the path as it found it.
TEST(StartupProcess, ALockPathThatIsNoFileLetsNoSecondCopyRun)
{
    namespace fs = std::filesystem;
    Probe probe;
    pid_t first = probe.startWaiting();
    ASSERT_GT(first, 0);
    const std::string before = probe.log();
    std::string lock;
    for (const fs::directory_entry& entry : fs::directory_iterator(probe.runtime.path()))
        if (entry.path().extension() == ".lock")
            lock = entry.path().string();
    ASSERT_FALSE(lock.empty());
    k3test::TempDir elsewhere;
    const std::string target = elsewhere.file(fs::path(lock).filename().string());
    k3test::writeTextFile(target, "");

    for (const bool folder : { true, false }) {
        SCOPED_TRACE(folder ? "a folder" : "a symbolic link");
        fs::remove_all(lock);
        if (folder)
            fs::create_directory(lock);
        else
            fs::create_symlink(target, lock);
        // "run" ends by itself once started: a start let through ends with 0.
        EXPECT_EQ(Probe::wait(probe.start("run", {}, { "DISPLAY=", "WAYLAND_DISPLAY=" })), 5);
        EXPECT_EQ(fs::is_directory(fs::symlink_status(lock)), folder);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(lock)), !folder);
    }
    const std::string after = probe.log();
    EXPECT_EQ(after.find("Start log", 11), std::string::npos) << "a refused start wrote a log";
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
    kill(first, SIGKILL);
    Probe::wait(first);
}

} // namespace
