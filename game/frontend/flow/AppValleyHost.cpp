/*
 * Answers the valley board's questions from the player's profile and passes its requests on to the
 * dialog manager, the sound player and the units manager. It keeps no state beyond the two manager
 * pointers, so each call sees the profile as it is now. A missing manager turns a request into
 * nothing and a question into a default answer.
 */
#include "game/frontend/flow/AppValleyHost.h"

#include "framework/media/NPlayer.h"
#include "game/board/board/LevelBoard.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/flow/NRibbonsField.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "game/items/LevelItem.h"
#include "game/logic/units/UnitsManager.h"

#include <algorithm>

ValleyProgress AppValleyHost::ReadProgress()
{
    ValleyProgress progress;
    if (!profiles)
        return progress;
    const ModeProgress& mode = profiles->GetRecord().CurrentMode();
    progress.totalScore = profiles->GetTotalScore();
    std::vector<int> counts;
    profiles->GetCompletedPerEpisode(counts);
    // Clipped to the smaller size: extra episodes are dropped, and missing ones keep the value
    // ValleyProgress starts with.
    std::copy_n(counts.begin(), std::min<size_t>(counts.size(), ValleyProgress::kEpisodes),
                progress.completed.begin());
    std::copy(mode.expertAtLastVisit.begin(), mode.expertAtLastVisit.end(), progress.seenCompleted.begin());
    progress.openedNow = profiles->GetOpenedLevelsCount();
    progress.openedAtLastVisit = mode.openedAtLastVisit;
    progress.timedMode = profiles->GetRecord().timed;
    // The order matters: entry n belongs to level n, counted from 0.
    for (int level = 0; level < AchievementsTable::kLevels; level++)
        progress.achievements.push_back(profiles->GetAchievements().ForLevel(level));
    return progress;
}

// Without a profile the tutorial counts as shown.
bool AppValleyHost::IsValleyTutorialShown() { return !profiles || profiles->IsValleyTutorialShown(); }

void AppValleyHost::SetValleyTutorialShown()
{
    if (profiles)
        profiles->SetValleyTutorialShown();
}

void AppValleyHost::OpenValleyTutorial()
{
    if (dialogs)
        dialogs->OpenValleyTutorial();
}

bool AppValleyHost::IsValleyTutorialOpen() { return dialogs && dialogs->IsValleyTutorialShown(); }

void AppValleyHost::StopGameScreen()
{
    if (dialogs)
        dialogs->DropLevelScreen();
}

void AppValleyHost::SendWorker(LevelBoard& board, const counted::ptr<BoardItem>& item)
{
    counted::ptr<BaseManager> manager = board.GetUnitsManager();
    // Nothing is sent unless the board's manager is a UnitsManager and the item a LevelItem; the
    // checked copy below relies on that test.
    auto* units = dynamic_cast<UnitsManager*>(RawPtr(manager));
    if (!units || !dynamic_cast<LevelItem*>(RawPtr(item)))
        return;
    units->OnItemClicked(counted::PtrCopyChecked<LevelItem>(item));
}

counted::ptr<Vela::NControl> AppValleyHost::CreateRibbons(Vela::NControl* parent)
{
    return counted::ptr<Vela::NControl>(new NRibbonsField("idRibbonsField", parent));
}

bool AppValleyHost::IsTimedMode() { return !profiles || profiles->GetRecord().timed; }

void AppValleyHost::PlaySound(const std::string& id) { Vela::NPlayer::Instance()->PlaySound(id, false, 0); }
