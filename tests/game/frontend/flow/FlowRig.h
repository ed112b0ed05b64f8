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
#include "framework/properties/VelaPropertiesParser.h"
#include "game/board/levels/LevelDescription.h"
#include "game/frontend/flow/MapDialogMakers.h"
#include "game/items/ItemMakers.h"
#include "tests/support/MediaRig.h"
#include "tests/support/FrontEndRig.h"
#include "tests/support/DrawnScreen.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

class FlowRig : public FrontEndRig {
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
        if (!StartApp())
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
        StartDialogs();
        RegisterMapDialogMakers();
        RegisterItemMakers();
        links.level = counted::ptr<LevelDescription>(new LevelDescription());
        return true;
    }
    ~FlowRig()
    {
        screen.Close();
        if (started)
            Vela::NPlayer::Instance()->StopLoopSound();
        Stop();
    }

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

    // A press and release in the middle of a dialog's control, which must show.
    void Click(Vela::NDialog& dialog, const std::string& id)
    {
        counted::ptr<Vela::NControl> control = dialog.FindControl(id);
        ASSERT_TRUE(control.IsValid()) << id;
        Vela::Widget* widget = control->AsWidget();
        ASSERT_TRUE(widget && widget->visible) << id << " is not shown";
        ClickAt(widget->x + widget->width / 2, widget->y + widget->height / 2);
    }
    void MoveTo(int x, int y)
    {
        controls.input.Motion(x, y);
        controls.input.Flush();
        Tick();
    }

    // The whole screen drawn into the window, read back as 0xRRGGBB words
    // (kept as <name>.png under K3_KEEP_READBACK).
    std::vector<uint32_t> Shot(const std::string& name)
    {
        return screen.Frame(name, [this](Vela::Graphics& graphics) {
            Manager().MarkAllDirty();
            Manager().DrawScreen(&graphics);
        });
    }

    // Outlives the content host, whose managers hold its pictures.
    DrawnScreen screen;
    // Where a changed copy of the content lives.
    TempDir copy;
    std::unique_ptr<TestHost> media;

private:
    bool OpenWindow(int backEnd)
    {
        mainThread();
        return screen.Open(backEnd, 1024, 768);
    }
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
