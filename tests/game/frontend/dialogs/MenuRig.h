#pragma once

// The menus on the game's own layouts ("res/xml/dialogs.xml" of the source
// tree) and string table, driven by real input: an application object on
// the device-less window with a widget manager, the dialog manager over a
// recording host, a profile manager on an empty data folder, and every
// picture and font the layouts name (sized, without pixels).

#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/DialogManagerHost.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/MenuDialogMakers.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"
#include "framework/resources/ResourceAccess.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "tests/game/frontend/profiles/ProfileTestSupport.h"
#include "tests/ui/dialogs/DialogRig.h"
#include "toolkit/machines/DialogSignalsGenerator.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/widgets/WidgetManager.h"

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// What the dialog manager asks of the game, recorded; no game screen.
class MenuHost : public DialogManagerHost {
public:
    explicit MenuHost(Vela::WidgetManager& widgets) : widgets(widgets) {}

    Vela::WidgetManager& GetWidgetManager() override { return widgets; }
    bool HasGameScreen() override { return false; }
    void CreateGameScreen(int) override {}
    void RemoveGameScreen(bool) override {}
    void PauseGame(bool) override {}
    void MuteLoopingSounds(bool) override {}
    void FadeOutMusic() override {}
    void StopLoopSound() override {}
    void StopAllSounds() override {}
    bool IsMusicPlaying() override { return true; }
    void PlayMenuMusic() override {}
    void RestartMenuMusic() override {}
    void PlaySound(const std::string&) override {}
    bool IsCustomCursor() override { return false; }
    void SetBusyCursor(bool) override {}
    void LoadProfile() override { profileLoads++; }
    void Log(const std::string& line) override { lines.push_back(line); }
    [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }

    std::vector<std::string> lines;
    int profileLoads = 0;

private:
    Vela::WidgetManager& widgets;
};

// The game's string table read into the test's strings.
inline void LoadStrings(Vela::VelaProperties& strings, const std::string& path)
{
    pugi::xml_document document;
    document.load_file(path.c_str());
    for (pugi::xml_node entry : document.child("Properties").children("String"))
        strings.SetString(Vela::ConvertToWString(entry.attribute("id").as_string()),
                          Vela::ConvertToWString(entry.text().as_string()));
}

// The warning boxes the application would show, kept instead.
class BoxServices : public MemoryClipboard {
public:
    void showWarningMessage(const std::string& caption, const std::string& text) override
    {
        boxes->push_back(caption + ": " + text);
    }
    // Outlives the services, which the application owns.
    std::shared_ptr<std::vector<std::string>> boxes = std::make_shared<std::vector<std::string>>();
};

class MenuRig {
public:
    MenuRig()
    {
        auto services = std::make_unique<BoxServices>();
        boxes = services->boxes;
        controls.input.rig.app.services = std::move(services);
    }

    // False when the application did not start.
    bool Start()
    {
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            std::filesystem::remove_all(entry.path());
        if (!controls.Start())
            return false;
        content = std::make_unique<ContentHost>();
        AddContent();
        LoadStrings(content->strings, std::string(K3_SOURCE_DIR) + "/res/xml/string_eng.xml");
        // Start-up made the source tree the content root.
        layouts = std::make_unique<Vela::XmlDialogManager>(App(), "res/xml/dialogs.xml");
        host = std::make_unique<MenuHost>(Manager());
        dialogs = std::make_unique<DialogManager>(*host, nullptr);
        RegisterMenuDialogMakers();
        // Dialogs play their timed signals as in the game.
        DialogSignalsGenerator::Install();
        profiles = std::make_unique<ProfileManager>(profileHost);
        links.profiles = profiles.get();
        testing::SetMenuLinks(&links);
        return true;
    }
    ~MenuRig()
    {
        testing::SetMenuLinks(nullptr);
        TypedKeysBuffer::ReleaseInstance();
        // Dialogs go before the dialog manager and the content they use.
        Manager().RemoveAllWidgets();
        App()->ProcessDeleteQueue();
    }

    Vela::WidgetManager& Manager() { return controls.Manager(); }
    Vela::VelaAppBase* App() { return &controls.input.rig.app; }

    // One update step of 10 ms, tweens included.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; i++) {
            Manager().UpdateFrame();
            Manager().UpdateFrameF(1.0f);
        }
        App()->ProcessDeleteQueue();
    }

    // Opens the main menu and steps through both fades; the popups of a
    // test open over it. Null when it did not show.
    Vela::NDialog* ShowMainMenu(bool showHighscores = false)
    {
        dialogs->OpenMainMenu(showHighscores);
        Tick(2 * DialogManager::kFadeMs / 10 + 2);
        mainMenu = dialogs->GetCurrentScreen();
        return mainMenu;
    }

    // The dialog on top of the popups, or the current screen.
    Vela::NDialog* Top() { return dialogs->GetTopDialog(); }

    template <typename Control>
    Control* Find(const std::string& id)
    {
        Vela::NDialog* top = Top();
        return top ? FindIn<Control>(*top, id) : nullptr;
    }
    template <typename Control>
    static Control* FindIn(Vela::NDialog& dialog, const std::string& id)
    {
        counted::ptr<Vela::NControl> control = dialog.FindControl(id);
        return control.IsValid() ? dynamic_cast<Control*>(control.operator->()) : nullptr;
    }

    // A press and release in the middle of the top dialog's control.
    void Click(const std::string& id)
    {
        Vela::NDialog* top = Top();
        ASSERT_NE(top, nullptr) << "no dialog to click " << id << " on";
        counted::ptr<Vela::NControl> control = top->FindControl(id);
        ASSERT_TRUE(control.IsValid()) << id;
        Vela::Widget* widget = control->AsWidget();
        ASSERT_TRUE(widget && widget->visible) << id << " is not shown";
        // Controls in a column panel are children of the dialog's widget.
        int left = widget->x, upper = widget->y;
        for (auto* above = dynamic_cast<Vela::Widget*>(widget->parent); above;
             above = dynamic_cast<Vela::Widget*>(above->parent)) {
            left += above->x;
            upper += above->y;
        }
        ClickAt(left + widget->width / 2, upper + widget->height / 2);
    }
    void ClickAt(int x, int y)
    {
        controls.ClickAt(x, y);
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

    ControlRig controls;
    std::unique_ptr<ContentHost> content;
    std::unique_ptr<Vela::XmlDialogManager> layouts;
    std::unique_ptr<MenuHost> host;
    std::unique_ptr<DialogManager> dialogs;
    RecordingHost profileHost;
    std::unique_ptr<ProfileManager> profiles;
    testing::MenuLinks links;
    Vela::NDialog* mainMenu = nullptr;
    std::shared_ptr<std::vector<std::string>> boxes;
    // Last gone: dialogs queued for deletion keep pointers to them.
    std::vector<std::unique_ptr<Vela::VelaImage>> images;

private:
    void AddImage(const std::wstring& id, std::unique_ptr<Vela::VelaImage> image)
    {
        content->resources.AddImage(id, image.get());
        images.push_back(std::move(image));
    }
    void AddContent()
    {
        AddImage(L"IMAGE_DLG_PANEL", Sheet(120, 120, 1));
        AddImage(L"IMAGE_BTN_MENU", Sheet(240, 192, 4));
        AddImage(L"IMAGE_BTN_SMALL", Sheet(150, 160, 4));
        AddImage(L"IMAGE_DLG_CHECKBOX", Sheet(32, 64, 2));
        AddImage(L"IMAGE_DLG_SLIDER_TRACK", Sheet(30, 200, 1));
        AddImage(L"IMAGE_DLG_SLIDER_THUMB", Sheet(30, 18, 1));
        AddImage(L"IMAGE_DLG_NAME_FIELD", Sheet(240, 40, 1));
        AddImage(L"IMAGE_DLG_LIST_BG", Sheet(300, 240, 1));
        AddImage(L"IMAGE_DLG_LIST_SEL", Sheet(300, 28, 1));
        for (const wchar_t* id : { L"IMAGE_MAIN_SKY", L"IMAGE_MAIN_PERS", L"IMAGE_MAIN_FRONT" })
            AddImage(id, Sheet(1024, 768, 1));
        for (const wchar_t* id : { L"FONT_MENU_BUTTON", L"FONT_MENU_HEADER", L"FONT_MENU_TEXT", L"FONT_MENU_NAME",
                                   L"FONT_MENU_BROWN_14", L"FONT_INGAME_BUTT_12" })
            content->resources.AddFont(id, controls.font.Get());
    }
};

} // namespace k3test
