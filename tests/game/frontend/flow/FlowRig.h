#pragma once

// The map, the level loading screen and the level's popups on the game's
// own content, driven by real input: an application object on the
// device-less window with a widget manager, the dialog manager over a
// recording host, a profile manager on an empty data folder, the game's
// resource manifest with the groups these screens use (pictures decoded
// from res/ into fakes that keep their size), its dialog layouts and its
// English string table. A test may change the content first: it then runs
// on a copy of res/.

#include "framework/media/NPlayer.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "game/board/levels/LevelDescription.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/DialogManagerHost.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/MenuDialogMakers.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"
#include "game/frontend/flow/MapDialogMakers.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "game/items/ItemMakers.h"
#include "tests/framework/MediaTestSupport.h"
#include "tests/game/frontend/profiles/ProfileTestSupport.h"
#include "tests/support/RenderWindow.h"
#include "tests/ui/controls/ControlRig.h"
#include "toolkit/machines/DialogSignalsGenerator.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/GraphicsHost.h"
#include "ui/widgets/WidgetManager.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// What the dialog manager asks of the game, recorded. The level screen is
// only a flag: a started level is the number it was asked for.
class FlowHost : public DialogManagerHost {
public:
    explicit FlowHost(Vela::WidgetManager& widgets) : widgets(widgets) {}

    Vela::WidgetManager& GetWidgetManager() override { return widgets; }
    bool HasGameScreen() override { return gameScreen; }
    void CreateGameScreen(int level) override
    {
        gameScreen = true;
        startedLevels.push_back(level);
    }
    void RemoveGameScreen(bool) override { gameScreen = false; }
    void PauseGame(bool pause) override { paused = pause; }
    void MuteLoopingSounds(bool) override {}
    void FadeOutMusic() override { musicFades++; }
    void StopLoopSound() override {}
    void StopAllSounds() override {}
    bool IsMusicPlaying() override { return true; }
    void PlayMenuMusic() override {}
    void RestartMenuMusic() override {}
    void PlaySound(const std::string&) override {}
    bool IsCustomCursor() override { return false; }
    void SetBusyCursor(bool) override {}
    void LoadProfile() override {}
    void Log(const std::string& line) override { lines.push_back(line); }
    [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }

    std::vector<int> startedLevels;
    std::vector<std::string> lines;
    int musicFades = 0;
    bool gameScreen = false;
    bool paused = false;

private:
    Vela::WidgetManager& widgets;
};

class FlowRig {
public:
    // Groups the loading thread would have loaded before the map shows,
    // and the main menu's own (the menu loads it through the application,
    // which is not the content host here).
    static constexpr const wchar_t* kGroups[] = { L"MAIN_MENU", L"MAP_MENU", L"INGAME_INTERFACE", L"LEVELS_SHARED",
                                                  L"EP01", L"MAIN_MENU_ONLY" };
    using ContentChange = std::function<void(const std::filesystem::path& res)>;

    static constexpr int kNoPictures = -1;

    // False when the application did not start or the content did not load.
    // With a back end the pictures are the engine's, drawn into a window of
    // that back end (Shot); else they keep only their size and pixels.
    bool Start(const ContentChange& change = {}, int backEnd = kNoPictures)
    {
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            std::filesystem::remove_all(entry.path());
        if (!controls.Start())
            return false;
        // Start-up made the source tree the current folder.
        if (change) {
            std::filesystem::copy(std::filesystem::path(K3_SOURCE_DIR) / "res", copy.file("res"),
                                  std::filesystem::copy_options::recursive);
            change(copy.file("res"));
            std::filesystem::current_path(copy.path());
        }
        media = std::make_unique<TestHost>();
        if (backEnd != kNoPictures && !OpenWindow(backEnd))
            return false;
        if (!media->resources->ParseResourcesFile(L"res/xml/resources.xml"))
            return false;
        for (const wchar_t* group : kGroups)
            if (!media->resources->LoadResources(group))
                return false;
        Vela::VelaPropertiesParser texts(&media->strings);
        if (!texts.ParsePropertiesFile(L"res/xml/string_eng.xml"))
            return false;
        layouts = std::make_unique<Vela::XmlDialogManager>(App(), "res/xml/dialogs.xml");
        host = std::make_unique<FlowHost>(Manager());
        dialogs = std::make_unique<DialogManager>(*host, nullptr);
        RegisterMenuDialogMakers();
        RegisterMapDialogMakers();
        RegisterItemMakers();
        DialogSignalsGenerator::Install();
        profiles = std::make_unique<ProfileManager>(profileHost);
        links.profiles = profiles.get();
        links.level = counted::ptr<LevelDescription>(new LevelDescription());
        testing::SetMenuLinks(&links);
        started = true;
        return true;
    }
    ~FlowRig()
    {
        if (windowOpen) {
            Vela::Graphics::EndRenderTarget();
            Vela::SetGraphicsHost(nullptr);
        }
        if (!started)
            return;
        Vela::NPlayer::Instance()->StopLoopSound();
        testing::SetMenuLinks(nullptr);
        TypedKeysBuffer::ReleaseInstance();
        // Dialogs go before the dialog manager and the content they use.
        Manager().RemoveAllWidgets();
        App()->ProcessDeleteQueue();
    }

    Vela::WidgetManager& Manager() { return controls.Manager(); }
    Vela::VelaAppBase* App() { return &controls.input.rig.app; }

    // A player of that name, current, with its profile saved.
    void AddPlayer(const std::wstring& name = L"ANNA") { ASSERT_TRUE(profiles->AddUser(name)); }
    ModeProgress& Progress() { return profiles->GetRecord().CurrentMode(); }
    // Levels 1..count won in the state given, saved.
    void Win(int count, int32_t state = LevelProgress::kExpert)
    {
        for (int level = 1; level <= count; level++)
            Progress().levels[size_t(level)].state = state;
        ASSERT_TRUE(profiles->SaveProfile());
    }

    // One update step of 10 ms, tweens included.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; i++) {
            Manager().UpdateFrame();
            Manager().UpdateFrameF(1.0f);
        }
        App()->ProcessDeleteQueue();
    }
    // The screen or popup on top of the stacks.
    ScreenKind Shown() const
    {
        const std::vector<ScreenKind>& kinds = dialogs->GetKindStack();
        return kinds.empty() ? ScreenKind::None : kinds.back();
    }
    // Through both halves of a screen change.
    void Fade() { Tick(2 * DialogManager::kFadeMs / 10 + 2); }
    template <typename Screen>
    Screen* Current()
    {
        return dynamic_cast<Screen*>(dialogs->GetCurrentScreen());
    }
    template <typename Dialog>
    Dialog* Top()
    {
        return dynamic_cast<Dialog*>(dialogs->GetTopDialog());
    }
    template <typename Control>
    static Control* FindIn(Vela::NDialog& dialog, const std::string& id)
    {
        counted::ptr<Vela::NControl> control = dialog.FindControl(id);
        return control.IsValid() ? dynamic_cast<Control*>(control.operator->()) : nullptr;
    }

    // A press and release in the middle of a dialog's control, which must show.
    void Click(Vela::NDialog& dialog, const std::string& id)
    {
        counted::ptr<Vela::NControl> control = dialog.FindControl(id);
        ASSERT_TRUE(control.IsValid()) << id;
        Vela::Widget* widget = control->AsWidget();
        ASSERT_TRUE(widget && widget->visible) << id << " is not shown";
        ClickAt(widget->x + widget->width / 2, widget->y + widget->height / 2);
    }
    void ClickAt(int x, int y, Uint8 clicks = 1)
    {
        controls.ClickAt(x, y, clicks);
        Tick();
    }
    void MoveTo(int x, int y)
    {
        controls.input.Motion(x, y);
        controls.input.Flush();
        Tick();
    }
    void Type(const char* utf8)
    {
        controls.Type(utf8);
        Tick();
    }
    void Press(SDL_Scancode key)
    {
        controls.Press(key);
        Tick();
    }

    // The whole screen drawn into the window, read back as 0xRRGGBB words.
    std::vector<uint32_t> Shot()
    {
        window->setClearColor(0, 0, 0, 1);
        window->setViewTransform(0, 0, 0, 1, true);
        Vela::Graphics::ForgetDeviceState();
        Vela::Graphics graphics;
        Manager().MarkAllDirty();
        Manager().DrawScreen(&graphics);
        Vela::Graphics::EndRenderTarget();
        window->flipBackBuffer(false);
        Vela::Graphics::ForgetDeviceState();
        std::vector<uint32_t> frame = window.capture();
        for (uint32_t& word : frame)
            word = ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
        return frame;
    }

    ControlRig controls;
    // Outlives the content host, whose managers hold its pictures.
    RenderWindow window;
    // Where a changed copy of the content lives.
    TempDir copy;
    std::unique_ptr<TestHost> media;
    std::unique_ptr<Vela::XmlDialogManager> layouts;
    std::unique_ptr<FlowHost> host;
    std::unique_ptr<DialogManager> dialogs;
    RecordingHost profileHost;
    std::unique_ptr<ProfileManager> profiles;
    testing::MenuLinks links;
    bool started = false;

private:
    class ScreenHost : public Vela::GraphicsHost {
    public:
        int GetWidth() override { return 1024; }
        int GetHeight() override { return 768; }
        KWindow* GetEngineWindow() override { return window; }
        KWindow* window = nullptr;
    };

    bool OpenWindow(int backEnd)
    {
        mainThread();
        windowOpen = window.open(backEnd, 1024, 768);
        if (!windowOpen)
            return false;
        Vela::InstallEngineMediaFactories();
        screenHost.window = window.get();
        Vela::SetGraphicsHost(&screenHost);
        Vela::Graphics::ForgetDeviceState();
        return true;
    }

    ScreenHost screenHost;
    bool windowOpen = false;
};

// A map.xml of the points given (screen pixels), without decorations.
inline void WriteMapPoints(const std::filesystem::path& res, const std::vector<std::pair<int, int>>& points)
{
    std::string text = "<map><dots>";
    for (const auto& [x, y] : points)
        text += "<point x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y - 54) + "\" type=\"1\"/>";
    writeTextFile((res / "xml/levels/map.xml").string(), text + "</dots><items/></map>");
}

} // namespace k3test
