// libFuzzer target for the dialog file: the input is read as
// res/xml/dialogs.xml, and every dialog it describes (up to a bound) is
// built the way the game's screens build theirs, with the game's pictures
// and fonts loaded, then updated, and some of them drawn. Content the game refuses
// with its error box ends the input.
#include "FuzzContent.h"

#include "framework/resources/ResourceManagerException.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/graphics/Graphics.h"

#include <pugixml.hpp>

#include <cstdint>
#include <set>
#include <string>

namespace {

constexpr const char* kDialogsPath = "res/xml/dialogs.xml";
constexpr size_t kMostDialogs = 40;
constexpr size_t kDrawEvery = 10;

class FuzzDialog : public Vela::NDialog {
public:
    explicit FuzzDialog(const std::string& layoutId) : NDialog(nullptr, layoutId, nullptr) { Build(); }
    void OnEvent(Vela::NControl*, const std::string&, const std::string&) override {}
    void OnSignal(std::string, std::string) override {}
};

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    k3fuzz::StartContentRoot({ kDialogsPath });
    k3fuzz::StartRendering(1024, 768);
    for (const char* group : { "INIT", "LOADING_SCREEN", "MAIN_MENU", "MAIN_MENU_ONLY", "MAP_MENU",
                               "LEVEL_LOAD_MENU", "COMICS", "INGAME_INTERFACE", "TUTORIAL", "LEVELS_SHARED" })
        k3fuzz::LoadGroup(group);
}

// The ids the file gives its dialogs, as the reader finds them.
std::set<std::string> DialogIds(const uint8_t* data, size_t size)
{
    std::set<std::string> ids;
    pugi::xml_document document;
    if (!document.load_buffer(data, size))
        return ids;
    for (const pugi::xml_node& element : document.first_element_by_path("root/dialogs").children("dialog")) {
        if (ids.size() == kMostDialogs)
            break;
        ids.insert(element.attribute("id").value());
    }
    return ids;
}

void BuildAndShow(const std::string& id, bool draw)
{
    FuzzDialog dialog(id);
    dialog.Update();
    if (draw) {
        Vela::Graphics graphics;
        dialog.Draw(&graphics);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    k3fuzz::PutFile(kDialogsPath, data, size);
    try {
        Vela::XmlDialogManager files(nullptr, kDialogsPath);
        // Every dialog is built; a few, chosen by the input, are drawn too:
        // the software renderer takes long for a whole screen of them.
        size_t index = 0;
        for (const std::string& id : DialogIds(data, size)) {
            try {
                BuildAndShow(id, index++ % kDrawEvery == size % kDrawEvery);
            } catch (const Vela::ResourceManagerException&) {
                // A picture or font id the manifest lacks; the game's answer
                // to it is being mended apart from this target.
            }
        }
    } catch (const k3fuzz::ContentRefused&) {
        // The game's fatal-error box: refused as the game refuses it.
    }
    return 0;
}
