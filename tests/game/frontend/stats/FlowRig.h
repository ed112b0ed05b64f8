#pragma once

// The menus' rig with what the statistics popup and the comics screen
// need: their makers, the pictures their layouts and pages name (sized,
// without pixels), and a content folder of their own in which the game's
// effect scripts, particle effects and comics pages are the source tree's
// while a test may write the level tables. Screens the two lead to are
// recorded and stood in for by plain dialogs.

#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/flow/StoryDialogMakers.h"
#include "tests/support/MenuRig.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace k3test {

class FlowRig : public MenuRig {
public:
    ~FlowRig()
    {
        for (DialogId id : { DialogId::Map, DialogId::Valleys })
            DialogMakerTable::Register(id, nullptr);
        if (!previous.empty())
            std::filesystem::current_path(previous);
    }

    bool StartFlow()
    {
        if (!Start())
            return false;
        RegisterStoryDialogMakers();
        // The map's maker is not told where it is opened from; the line the
        // dialog manager logged just before says it.
        DialogMakerTable::Register(DialogId::Map, [this](const DialogArgs&) {
            opened.push_back(host->lines.back() == "Open Map(from_game)" ? "map from game" : "map");
            return new Vela::NDialog(App(), "MessageMenu", nullptr);
        });
        DialogMakerTable::Register(DialogId::Valleys, [this](const DialogArgs& args) {
            opened.push_back(std::string("valleys ") + (args.flag ? "expert " : "") + std::to_string(args.number));
            return new Vela::NDialog(App(), "MessageMenu", nullptr);
        });
        for (const wchar_t* id : { L"IMAGE_STAT_PANEL", L"IMAGE_STAT_STAMP", L"IMAGE_COMICS_FRAME",
                                   L"IMAGE_COMICS_VALLEY", L"IMAGE_COMICS_VILLAGE", L"IMAGE_COMICS_STORM",
                                   L"IMAGE_COMICS_BRIDGE_BROKEN", L"IMAGE_COMICS_HALL", L"IMAGE_COMICS_CHIEF",
                                   L"IMAGE_COMICS_WORKERS", L"IMAGE_COMICS_WORKERS_CHEER",
                                   L"IMAGE_COMICS_BRIDGE_MENDED", L"IMAGE_COMICS_VOLCANO", L"IMAGE_COMICS_HARBOUR_STORM" })
            AddSized(id, 160, 160);
        // The later episodes' comics.
        for (const wchar_t* id : { L"IMAGE_COMICS_THAW", L"IMAGE_COMICS_BOAT", L"IMAGE_COMICS_DESERT_EDGE",
                                   L"IMAGE_COMICS_DESERT_OASIS", L"IMAGE_COMICS_DESERT_HAZE",
                                   L"IMAGE_COMICS_DESERT_ROAD", L"IMAGE_COMICS_EP4_VOLCANO_CALM",
                                   L"IMAGE_COMICS_EP4_BALLOONS", L"IMAGE_COMICS_EP4_FIREWORKS" })
            AddSized(id, 160, 160);
        MakeContentFolder();
        return true;
    }

    // The level table of valley gains the profile manager reads, written
    // into the rig's content folder and loaded.
    void LoadAchievements(const std::string& levels)
    {
        std::filesystem::create_directories("res/xml/levels");
        std::ofstream("res/xml/levels/achievements.xml") << "<root><levels>" << levels << "</levels></root>";
        profiles->LoadAchievements();
    }

    // Steps until the screen fades are over.
    void PassFade() { Tick(2 * DialogManager::kFadeMs / 10 + 2); }

    std::vector<std::string> opened;

private:
    void AddSized(const wchar_t* id, int width, int height)
    {
        auto image = Sheet(width, height, 1);
        content->resources.AddImage(id, image.get());
        images.push_back(std::move(image));
    }
    void MakeContentFolder()
    {
        previous = std::filesystem::current_path();
        const std::filesystem::path source = std::string(K3_SOURCE_DIR) + "/res";
        const std::filesystem::path root = folder.path();
        std::filesystem::create_directories(root / "res/xml");
        for (const char* part : { "animations", "fx", "xml/comics" })
            std::filesystem::create_directory_symlink(source / part, root / "res" / part);
        std::filesystem::current_path(root);
    }

    TempDir folder;
    std::filesystem::path previous;
};

} // namespace k3test
