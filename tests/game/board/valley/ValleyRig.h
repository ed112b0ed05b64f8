#pragma once

// The valley on the game's own content (level_valley, templates,
// achievements of the source tree) with its real items, the player's
// progress read from a binary profile image through the profile manager,
// and a front end that records what the valley asks of it. The test steps
// the valley in 10 ms frames.

#include "framework/media/MediaHost.h"
#include "framework/properties/Buffer.h"
#include "framework/properties/VelaProperties.h"
#include "framework/util/StringUtils.h"
#include "game/board/valley/NValleyField.h"
#include "game/frontend/flow/AppValleyHost.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "game/board/stock/Resources.h"
#include "game/items/ItemMakers.h"
#include "game/items/ItemWorld.h"
#include "game/items/LevelBoardWorld.h"
#include "game/items/LevelItem.h"
#include "game/items/ValleyItemOps.h"
#include "game/board/managers/ManagerMakerTable.h"
#include "tests/support/ProfileRig.h"
#include "toolkit/events/EventsManager.h"
#include "ui/dialogs/NDialog.h"
#include "ui/widgets/Widget.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace k3test {

// A profile file's record (after the version byte), written byte by byte at
// the offsets of the file layout: four flag bytes, four mode blocks of 1264
// bytes, the reserved area. Only the normal mode's block is filled.
class ProfileImage {
public:
    static constexpr size_t kModeBlock = 4;
    static constexpr size_t kLevelsAt = 4;
    static constexpr size_t kLevelBytes = 28;
    static constexpr size_t kOpenedAtVisit = 4 + 44 * 28;
    static constexpr size_t kSeenAt = kOpenedAtVisit + 4;
    static constexpr size_t kTutorialFlag = kSeenAt + 16 + 1;

    ProfileImage() : bytes(ProfileRecord::kBytes, 0) { bytes[0] = 1; } // timed

    // state 1 won, 2 won as expert.
    ProfileImage& Level(int number, int32_t state, int32_t score = 1000)
    {
        Put(kModeBlock + kLevelsAt + number * kLevelBytes, state);
        Put(kModeBlock + kLevelsAt + number * kLevelBytes + 4, score);
        return *this;
    }
    ProfileImage& Visit(int32_t opened, std::array<int32_t, 4> seen)
    {
        Put(kModeBlock + kOpenedAtVisit, opened);
        for (size_t e = 0; e < 4; e++)
            Put(kModeBlock + kSeenAt + 4 * e, seen[e]);
        return *this;
    }
    ProfileImage& TutorialShown()
    {
        bytes[kModeBlock + kTutorialFlag] = 1;
        return *this;
    }
    ProfileRecord Read() const
    {
        Vela::Buffer buffer;
        buffer.SetData(bytes.data(), bytes.size());
        ProfileRecord record;
        record.Read(buffer);
        return record;
    }

    std::vector<uint8_t> bytes;

private:
    void Put(size_t at, int32_t value)
    {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
};

// The game's English string table for the items' own texts, over the
// process's media host.
class StringsHost : public Vela::MediaHost {
public:
    StringsHost() : previous(Vela::GetMediaHost())
    {
        pugi::xml_document document;
        document.load_file("res/xml/string_eng.xml");
        for (pugi::xml_node entry : document.child("Properties").children("String"))
            strings.SetString(Vela::ConvertToWString(entry.attribute("id").as_string()),
                              Vela::ConvertToWString(entry.text().as_string()));
        Vela::SetMediaHost(this);
    }
    ~StringsHost() override { Vela::SetMediaHost(previous); }
    Vela::ResourceManager* GetResourceManager() override { return previous->GetResourceManager(); }
    Vela::VelaProperties* GetStrings() override { return &strings; }
    Vela::ImageManager* GetImageManager() override { return previous->GetImageManager(); }
    Vela::FontManager* GetFontManager() override { return previous->GetFontManager(); }
    Vela::SoundManager* GetSoundManager() override { return previous->GetSoundManager(); }

    Vela::VelaProperties strings;

private:
    Vela::MediaHost* previous;
};

// The ribbons the valley floats, as "text@x,y".
class RecordingRibbons : public Vela::Widget, public Vela::NControl, public ValleyRibbons {
public:
    void AddRibbon(const std::wstring& text, float x, float y) override
    {
        lines.push_back(std::string(text.begin(), text.end()) + "@" + std::to_string(static_cast<int>(x)) + ","
                        + std::to_string(static_cast<int>(y)));
    }
    void UpdateRibbons(int dtMs) override { steppedMs += dtMs; }
    std::vector<std::string> lines;
    int steppedMs = 0;
};

// The game's valley front end over a real profile manager, with the popup,
// workers, sounds and texts recorded instead.
class ValleyTestHost : public AppValleyHost {
public:
    explicit ValleyTestHost(ProfileManager& profiles) : AppValleyHost(&profiles, nullptr) {}

    void OpenValleyTutorial() override
    {
        tutorialOpens++;
        tutorialOpen = openKeepsFlag;
    }
    bool IsValleyTutorialOpen() override { return tutorialOpen; }
    void StopGameScreen() override { gameScreenStops++; }
    void SendWorker(LevelBoard& board, const counted::ptr<BoardItem>& item) override
    {
        workers.push_back({*clock, RawPtr(item)});
        if (forwardWorkers)
            AppValleyHost::SendWorker(board, item);
    }
    counted::ptr<Vela::NControl> CreateRibbons(Vela::NControl*) override
    {
        ribbons = new RecordingRibbons();
        return counted::ptr<Vela::NControl>(ribbons);
    }
    void PlaySound(const std::string& id) override { sounds.push_back(std::to_string(*clock) + " " + id); }
    // "<KEY>" for every key, so texts are checked by their keys.
    std::wstring GetText(const std::string& id) override { return L"<" + std::wstring(id.begin(), id.end()) + L">"; }

    struct Worker {
        int atMs;
        const BoardItem* item;
    };
    const int* clock = nullptr;
    bool openKeepsFlag = false;
    // Hands the workers to the board's real units manager too.
    bool forwardWorkers = false;
    bool tutorialOpen = false;
    int tutorialOpens = 0;
    int gameScreenStops = 0;
    std::vector<Worker> workers;
    std::vector<std::string> sounds;
    RecordingRibbons* ribbons = nullptr;
};

// The valley with every sequence signal recorded as "<ms> <signal>".
class ObservedValley : public NValleyField {
public:
    using NValleyField::NValleyField;
    void OnSignal(std::string generatorName, std::string signalName) override
    {
        if (generatorName == "default")
            signals.push_back(std::to_string(*clock) + " " + signalName);
        NValleyField::OnSignal(generatorName, signalName);
    }
    std::vector<std::string> signals;
    const int* clock = nullptr;
};

// A control that stands for the valleys dialog's "idNext" button.
class StandInButton : public Vela::Widget, public Vela::NControl {};

// The valleys dialog as the board sees it: a dialog with an "idNext".
class StandInDialog : public Vela::NDialog {
public:
    StandInDialog() : NDialog(nullptr, "ValleysMenu", nullptr)
    {
        next = new StandInButton();
        next->name = "idNext";
        AddControl(counted::ptr<Vela::NControl>(next), "idNext");
    }
    StandInButton* next = nullptr;
};

class ValleyTest : public ::testing::Test {
protected:
    ValleyTest() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(K3_SOURCE_ROOT);
        new EventsManager();
        new Resources();
        SetItemWorld(&world);
        RegisterItemMakers();
        ManagerMakerTable::Clear();
        profiles.LoadAchievements();
        strings = std::make_unique<StringsHost>();
    }
    ~ValleyTest() override
    {
        valley.reset();
        SetItemWorld(nullptr);
        Resources::ReleaseInstance();
        testing::DropEventsManager();
        std::filesystem::current_path(previous);
    }

    // The valley as opened after a level result (interactive) or from the map.
    ObservedValley& Open(const ProfileImage& image, bool interactive, bool expert, bool withDialog = false)
    {
        profiles.GetRecord() = image.Read();
        host.clock = &now;
        valley = std::make_unique<ObservedValley>(interactive, expert, withDialog ? &dialog : nullptr,
                                                  "idValleyField", host, items, &host);
        valley->clock = &now;
        return *valley;
    }
    // Frames of 10 ms.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; i++) {
            now += 10;
            valley->UpdateFraction(1.0f);
        }
    }
    void StepMs(int ms) { Step(ms / 10); }
    LevelItem& Item(const std::string& templateName)
    {
        counted::ptr<BoardItem> item = valley->FindItemByTemplateName(templateName);
        EXPECT_TRUE(item.IsValid()) << templateName;
        return dynamic_cast<LevelItem&>(*item);
    }
    bool Has(const std::string& templateName) { return valley->FindItemByTemplateName(templateName).IsValid(); }

    std::filesystem::path previous;
    LevelBoardWorld world;
    // Profiles and scores go to the tests' own data folder.
    std::string data = dataFolder();
    RecordingHost profileHost;
    ProfileManager profiles{profileHost};
    ValleyTestHost host{profiles};
    ValleyItemOps items;
    StandInDialog dialog;
    std::unique_ptr<StringsHost> strings;
    std::unique_ptr<ObservedValley> valley;
    int now = 0;
};

} // namespace k3test
