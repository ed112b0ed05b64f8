/*
 * Runs the screen that loads a level and waits for the player to start it. OnBeforeShow does the
 * loading in one go, before the bar moves, so the bar shows the timer and not the loading. Update
 * drives the timer, whose OnGenerate sets ready; from then on a click or key reaches DialogManager
 * through Continue. The outcome of the read is kept in levelLoaded, which decides both the texts
 * shown and whether the level or the map opens.
 */
#include "game/frontend/flow/LoadLevelDlg.h"

#include "engine/system/KLog.h"
#include "framework/media/MediaHost.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "game/board/levels/LevelDescription.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/flow/FlowTexts.h"
#include "game/frontend/profiles/ModeProgress.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/dialogs/controls/NProgressBar.h"
#include "ui/dialogs/controls/NText.h"

namespace {
constexpr int kStepMs = 10;
constexpr int kFirstBonusLevel = 41;
constexpr int kLastBonusLevel = 43;

// The media host's: the application's in the game.
Vela::ResourceManager* Resources()
{
    Vela::MediaHost* media = Vela::GetMediaHost();
    return media ? media->GetResourceManager() : nullptr;
}

// Gives null when the id is missing or names a control of another type, so callers test the
// result. The counted pointer ends here, and the raw pointer is good only while the dialog keeps
// the control.
template <typename Control>
Control* FindIn(Vela::NDialog& dialog, const std::string& id)
{
    counted::ptr<Vela::NControl> found = dialog.FindControl(id);
    return found.IsValid() ? dynamic_cast<Control*>(found.operator->()) : nullptr;
}

// Widens byte by byte without decoding, which suits plain ASCII group names only.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}
} // namespace

LoadLevelDlg::LoadLevelDlg(Vela::VelaAppBase* application, int level)
    : NDialog(application, kLayout, nullptr), level(level)
{
    timer.listener = this;
    timer.Init(0, 0, kFillMs, kFillMs);
    timer.Start();
}

LoadLevelDlg::~LoadLevelDlg()
{
    // The resource manager can be absent here, as in the other places that ask for it, and then
    // there is nothing to free.
    if (Vela::ResourceManager* resources = Resources())
        resources->DeleteGroup(kPictureGroup);
}

void LoadLevelDlg::OnBeforeShow()
{
    if (Vela::ResourceManager* resources = Resources())
        resources->LoadResources(kPictureGroup);
    Build();
    started = false;
    // The whole screen takes the click that starts the level.
    mouseVisible = true;
    // The profile is loaded before LoadLevel, which takes the relaxed mode from its record.
    if (ProfileManager* profiles = CurrentProfiles())
        profiles->LoadProfile();
    // The controls can be looked up only after Build, and ShowTexts needs both them and the level
    // that was read.
    FindControls();
    LoadLevel();
    ShowTexts();
}

void LoadLevelDlg::FindControls()
{
    pretext = FindIn<Vela::NText>(*this, "idPretext");
    title = FindIn<Vela::NText>(*this, "idLevel");
    tasks = FindIn<Vela::NText>(*this, "idTasks");
    progressBar = FindIn<Vela::NProgressBar>(*this, "idProgressBar");
    if (progressBar)
        progressBar->mouseVisible = false;
}

void LoadLevelDlg::LoadLevel()
{
    counted::ptr<LevelDescription> description = GameLevelDescription();
    if (!description.IsValid())
        return;
    const ProfileManager* profiles = CurrentProfiles();
    // Set before the level is read. Without a current player the mode is not relaxed.
    description->SetRelaxedMode(profiles && !profiles->GetRecord().timed);
    // The level's name has at least two digits: level 7 is read as "07".
    levelLoaded = description->LoadLevel(level, Vela::StrFormat("%02d", level));
    if (!levelLoaded) {
        logMessage("LoadLevelDlg: level %d could not be read", level);
        return;
    }
    // The group names come from the description, so they are known only after a successful read.
    LoadLevelGroups(description->resSection, description->episodeSection);
}

void LoadLevelDlg::LoadLevelGroups(const std::string& resSection, const std::string& episodeSection)
{
    Vela::ResourceManager* resources = Resources();
    if (!resources)
        return;
    logMessage("Loading level resources");
    resources->LoadResources(Wide(resSection));
    resources->LoadResources(Wide(episodeSection));
    logMessage("Loading complete");
}

std::wstring LoadLevelDlg::TitleText(int level)
{
    // Level 41 takes the text "TOOLTIP_LEVEL_BONUS_1" and level 43 "TOOLTIP_LEVEL_BONUS_3".
    if (level >= kFirstBonusLevel && level <= kLastBonusLevel)
        return Vela::GetStringById("TOOLTIP_LEVEL_BONUS_" + std::to_string(level - kFirstBonusLevel + 1));
    // Subtracting 1 first keeps an episode's last level in its own episode: level
    // kLevelsPerEpisode is episode 1, place kLevelsPerEpisode, and the next level is episode 2,
    // place 1.
    const int episode = (level - 1) / ModeProgress::kLevelsPerEpisode + 1;
    const int place = level - ModeProgress::kLevelsPerEpisode * episode + ModeProgress::kLevelsPerEpisode;
    return FormatIntsText(Vela::GetStringById("LOADING_LEVEL_NUMBER"), { episode, place });
}

void LoadLevelDlg::ShowTexts()
{
    if (title)
        title->SetText(TitleText(level));
    // The title needs only the number and is set even when the read failed; the texts below need
    // the description.
    counted::ptr<LevelDescription> description = GameLevelDescription();
    if (!levelLoaded || !description.IsValid())
        return;
    // The introduction is optional: without a "pretext" setting the key stays empty and the
    // control keeps its layout text.
    auto found = description->settings.find("pretext");
    const std::string key = found != description->settings.end() && found->second.IsValid()
        ? found->second->AsString()
        : std::string();
    if (pretext && !key.empty())
        pretext->SetText(Vela::GetStringById(key));
    if (tasks)
        tasks->SetText(description->FormatTasksText());
}

float LoadLevelDlg::GetProgress() const
{
    // Keeps the bar full whatever the timer reports after it has fired.
    if (ready)
        return 1.0f;
    if (!timer.IsRunning() || !timer.IsFirstDelayDone())
        return 0.0f;
    // With a period of 3500 ms, 1750 ms elapsed gives 0.5.
    return static_cast<float>(timer.GetElapsed()) / static_cast<float>(timer.GetPeriod());
}

void LoadLevelDlg::Update()
{
    NDialog::Update();
    if (!visible)
        return;
    // Each update counts as 10 ms whatever the real time, so 3500 ms take 350 updates, and a
    // hidden dialog does not advance.
    timer.Update(kStepMs);
    if (progressBar)
        progressBar->SetProgress(GetProgress());
}

void LoadLevelDlg::OnGenerate()
{
    ready = true;
    logMessage("Level %d is ready: a click starts it", level);
    if (progressBar && progressBar->caption)
        progressBar->caption->SetText(Vela::GetStringById("CLICK_TO_CONTINUE_2"));
}

void LoadLevelDlg::MouseDown(int, int, int)
{
    Continue();
}

void LoadLevelDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        Continue();
}

// Asked once: a second click or key during the fade would start the fade
// over again.
void LoadLevelDlg::Continue()
{
    if (!ready || started)
        return;
    started = true;
    // A level that failed to load must not be started, so the player returns to the map.
    if (levelLoaded)
        Dialogs().StartLevel(level);
    else
        Dialogs().OpenMap(false);
}
