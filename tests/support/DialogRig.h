#pragma once

// The controls' input rig with the content a dialog file refers to: a
// resource manager that knows images and fonts by id, a string table, and
// the test layout file tests/ui/dialogs/dialogs.xml loaded as the game's
// dialog file.

#include "framework/media/MediaHost.h"
#include "framework/media/SharedItem.h"
#include "framework/media/VelaImage.h"
#include "framework/properties/VelaProperties.h"
#include "framework/resources/ResourceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/ControlRig.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/XmlDialogManager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// Content is read relative to the current folder: the test layout file is
// put where the game keeps its own, in a folder that is current while this
// lives.
class DialogFolder {
public:
    static constexpr const char* kPath = "res/xml/dialogs.xml";

    DialogFolder() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder.path());
        std::filesystem::create_directories("res/xml");
        std::filesystem::copy_file(std::string(K3_SOURCE_DIR) + "/tests/ui/dialogs/dialogs.xml", kPath);
    }
    ~DialogFolder() { std::filesystem::current_path(previous); }
    DialogFolder(const DialogFolder&) = delete;
    DialogFolder& operator=(const DialogFolder&) = delete;

    TempDir folder;

private:
    std::filesystem::path previous;
};

// Images and fonts by id; an unknown id raises as the real lookups do.
class ContentById : public Vela::ResourceManager {
public:
    void AddImage(const std::wstring& id, Vela::VelaImage* image) { Entry(images, id)->object = image; }
    void AddFont(const std::wstring& id, Vela::VelaFont* font) { Entry(fonts, id)->object = font; }

    Vela::SharedItemRef<Vela::VelaImage> GetImageThrow(const std::wstring& id) override
    {
        return Lookup(images, id, L"Image");
    }
    Vela::SharedItemRef<Vela::VelaFont> GetFontThrow(const std::wstring& id) override
    {
        return Lookup(fonts, id, L"Font");
    }

private:
    template <typename T>
    using Table = std::map<std::wstring, std::unique_ptr<Vela::SharedItem<T>>>;

    template <typename T>
    static Vela::SharedItem<T>* Entry(Table<T>& table, const std::wstring& id)
    {
        auto& slot = table[id];
        if (!slot)
            slot = std::make_unique<Vela::SharedItem<T>>();
        return slot.get();
    }
    template <typename T>
    static Vela::SharedItemRef<T> Lookup(Table<T>& table, const std::wstring& id, const wchar_t* kind)
    {
        auto found = table.find(id);
        if (found == table.end())
            throw Vela::ResourceManagerException(std::wstring(kind) + L" resource not found: " + id);
        found->second->uses++;
        return Vela::SharedItemRef<T>::Adopt(found->second.get());
    }

    Table<Vela::VelaImage> images;
    Table<Vela::VelaFont> fonts;
};

// The application's media host with its resources and strings replaced.
class ContentHost : public Vela::MediaHost {
public:
    ContentHost() : previous(Vela::GetMediaHost()) { Vela::SetMediaHost(this); }
    ~ContentHost() override { Vela::SetMediaHost(previous); }
    ContentHost(const ContentHost&) = delete;
    ContentHost& operator=(const ContentHost&) = delete;

    Vela::ResourceManager* GetResourceManager() override { return &resources; }
    Vela::VelaProperties* GetStrings() override { return &strings; }
    Vela::ImageManager* GetImageManager() override { return previous->GetImageManager(); }
    Vela::FontManager* GetFontManager() override { return previous->GetFontManager(); }
    Vela::SoundManager* GetSoundManager() override { return previous->GetSoundManager(); }

    ContentById resources;
    Vela::VelaProperties strings;

private:
    Vela::MediaHost* previous;
};

// An image of the size and cel grid, without pixels: for geometry.
inline std::unique_ptr<Vela::VelaImage> Sheet(int width, int height, int rows, int cols = 1)
{
    auto image = SizedImage(width, height, cols);
    image->SetRows(rows);
    return image;
}

// A dialog that logs its events and signals.
class LoggingDialog : public Vela::NDialog {
public:
    LoggingDialog(Vela::VelaAppBase* application, const std::string& layoutId)
        : NDialog(application, layoutId, nullptr)
    {
        Build();
    }
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override
    {
        events.push_back((sender ? "control " : "") + type + " " + value);
    }
    void OnSignal(std::string generator, std::string signal) override { events.push_back(generator + " " + signal); }
    void ButtonReleased(Vela::ButtonWidget* button) override { events.push_back("released " + button->name); }
    void TextEntered(std::string field, std::wstring text) override
    {
        events.push_back("entered " + field + " " + std::string(text.begin(), text.end()));
    }

    std::vector<std::string> events;
};

// The rig started, the content registered and the test layout file read.
class DialogRig {
public:
    // False when the application did not start.
    bool Start()
    {
        if (!controls.Start())
            return false;
        content = std::make_unique<ContentHost>();
        AddImages();
        content->resources.AddFont(L"FONT", controls.font.Get());
        content->strings.SetString(L"STYLE_TEXT", L"\"From the style\"");
        content->strings.SetString(L"OWN_TEXT", L"Own text");
        content->strings.SetString(L"TWO_LINES", L"first\\nsecond");
        layouts = std::make_unique<DialogFolder>();
        files = std::make_unique<Vela::XmlDialogManager>(&controls.input.rig.app, DialogFolder::kPath);
        return true;
    }
    Vela::WidgetManager& Manager() { return controls.Manager(); }
    Vela::VelaAppBase* App() { return &controls.input.rig.app; }
    Vela::VelaImage* Image(const std::string& id) { return images.at(id).get(); }
    // Built, not shown; owned by the caller until shown.
    std::unique_ptr<LoggingDialog> Make(const std::string& layoutId)
    {
        return std::make_unique<LoggingDialog>(App(), layoutId);
    }

    // First made, last gone: dialogs still queued for deletion keep
    // pointers to the images.
    std::map<std::string, std::unique_ptr<Vela::VelaImage>> images;
    ControlRig controls;
    std::unique_ptr<ContentHost> content;
    std::unique_ptr<DialogFolder> layouts;
    std::unique_ptr<Vela::XmlDialogManager> files;

private:
    void AddImages()
    {
        images["IMG_BG"] = Sheet(400, 300, 1);
        images["IMG_BTN4"] = Sheet(80, 160, 4);
        images["IMG_BTN2"] = Sheet(60, 40, 2);
        images["IMG_BTN1"] = Sheet(60, 20, 1);
        images["IMG_BOX2"] = Sheet(24, 48, 2);
        images["IMG_BOX4"] = Sheet(24, 96, 4);
        images["IMG_PIC"] = Sheet(64, 96, 2);
        images["IMG_FIELD"] = Sheet(120, 26, 1);
        images["IMG_SEL"] = Sheet(200, 30, 1);
        images["IMG_BAR2"] = Sheet(200, 40, 2);
        images["IMG_TRACK"] = Sheet(100, 10, 1);
        images["IMG_THUMB"] = Sheet(12, 24, 1);
        for (auto& [id, image] : images)
            content->resources.AddImage(std::wstring(id.begin(), id.end()), image.get());
    }
};

} // namespace k3test
