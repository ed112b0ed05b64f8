#pragma once

// The menus on the game's own layouts ("res/xml/dialogs.xml" of the source
// tree) and string table, driven by real input: an application object on
// the device-less window with a widget manager, the dialog manager over a
// recording host, a profile manager on an empty data folder, and every
// picture and font the layouts name (sized, without pixels).

#include "framework/resources/ResourceAccess.h"
#include "tests/support/FrontEndRig.h"
#include "tests/support/DialogRig.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace k3test {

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

class MenuRig : public FrontEndRig {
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
        if (!StartApp())
            return false;
        content = std::make_unique<ContentHost>();
        AddContent();
        LoadStrings(content->strings, std::string(K3_SOURCE_DIR) + "/res/xml/string_eng.xml");
        StartDialogs();
        return true;
    }
    ~MenuRig() { Stop(); }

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

    std::unique_ptr<ContentHost> content;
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
        for (const wchar_t* id : { L"FONT_MENU_BUTTON", L"FONT_MENU_SMALL_BUTTON", L"FONT_MENU_HEADER", L"FONT_MENU_TEXT",
                                   L"FONT_MENU_NAME", L"FONT_MENU_BROWN_14", L"FONT_INGAME_BUTT_12" })
            content->resources.AddFont(id, controls.font.Get());
    }
};

} // namespace k3test
