/*
 * Keeps the current player's record in memory and carries it between the player's file, the
 * levels, the map and the high scores. LoadProfile fills the record, the methods that change
 * progress end in SaveProfile, and the counts for the map are worked out from the current mode's
 * levels at each call. Two flags guard the data: while profileLoaded is false the file on the disk
 * must not be written over, and while saveFailed is true the record is newer than the file and
 * must not be reloaded from it.
 */
#include "game/frontend/profiles/ProfileManager.h"

#include "engine/system/KLog.h"
#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "framework/util/DamagedFile.h"
#include "game/frontend/profiles/PlayerNames.h"
#include "game/frontend/profiles/ProfileFile.h"
#include "game/frontend/profiles/ProfileHost.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kFirstBonusLevel = 41;

bool isWon(const LevelProgress& level)
{
    // Stricter than "not kNotWon": the state comes from a file, and a value such as 3 would pass
    // that test but not this one.
    return level.state == LevelProgress::kWon || level.state == LevelProgress::kExpert;
}

} // namespace

ProfileManager::ProfileManager(ProfileHost& host) : host(host)
{
    LoadScores();
    FinishInterruptedRename();
    ListEveryPlayerWithAProfile();
}

ProfileManager::~ProfileManager()
{
    // The record is not written here; the methods that change it save it themselves.
    SaveScores();
}

std::wstring ProfileManager::DataFilePath(const wchar_t* file)
{
    const std::wstring folder = Vela::GetAppDataFolder();
    // Without a folder the path is empty, which callers test for; the bare file name would point
    // into the working directory. No separator is added, so the folder has to end with one.
    return folder.empty() ? std::wstring() : folder + file;
}

std::wstring ProfileManager::ProfilePath(const std::wstring& name)
{
    const std::wstring file = PlayerNames::ProfileFileName(name);
    // An empty file name must not reach DataFilePath, which would return the folder itself as the
    // profile's path.
    return file.empty() ? std::wstring() : DataFilePath(file.c_str());
}

bool ProfileManager::SetCurrentProfile(const std::wstring& name)
{
    // An empty name is let through: it stands for no player, and LoadProfile then asks for one.
    if (!name.empty() && !PlayerNames::IsAcceptableName(name)) {
        logMessage("ProfileManager: the player name \"%s\" cannot name a profile, refused.",
                   Vela::ConvertToString(PlayerNames::CleanFieldText(name)).c_str());
        return false;
    }
    // Has to run before currentName changes, as SaveProfile takes the path from it: later, the old
    // player's record would go into the new player's file.
    if (name != currentName)
        LeaveUnsavedRecord();
    currentName = name;
    LoadProfile();
    host.WriteUserNameSetting(name);
    return true;
}

// One more try before another player's record replaces it; whatever the
// outcome, the player was told when the first save failed.
void ProfileManager::LeaveUnsavedRecord()
{
    if (saveFailed)
        SaveProfile();
    // Cleared even when the retry failed; otherwise LoadProfile would keep the old player's record
    // under the new name.
    saveFailed = false;
}

bool ProfileManager::LoadProfile()
{
    // The file holds an older state than the record whose save failed: the
    // record stays until a save gets it to the disk.
    if (saveFailed && !currentName.empty()) {
        logMessage("ProfileManager: the profile of \"%s\" is not saved yet; the record in memory is kept.",
                   Vela::ConvertToString(currentName).c_str());
        return true;
    }
    record.Reset();
    // Also true for a player without a file, so that the first save can create it.
    // KeepDamagedProfile takes it back when the file could not be moved aside.
    profileLoaded = true;
    if (currentName.empty()) {
        // The result can be ignored: if no dialog could open yet, the next ArriveAtScreen comes
        // through here again. The answer arrives in OnDialogResult.
        host.OpenFirstNameDialog(*this);
        return true;
    }
    const std::wstring path = ProfilePath(currentName);
    const ProfileFile::Status status = ProfileFile::Read(path, record);
    if (status == ProfileFile::Status::kRead || status == ProfileFile::Status::kMissing)
        return true;
    return KeepDamagedProfile(path, ProfileFile::Reason(status));
}

void ProfileManager::ArriveAtScreen()
{
    LoadProfile();
    // The request is dropped only once the dialog has opened, so one made too early waits for a
    // later screen.
    if (askForPlayer && host.OpenPlayersDialog())
        askForPlayer = false;
    // One notice per arrival, oldest first, and it leaves the queue only when its popup did open.
    if (!waitingNotices.empty() && host.OpenMessage(waitingNotices.front()))
        waitingNotices.erase(waitingNotices.begin());
}

void ProfileManager::TellPlayer(const std::string& textKey)
{
    // A notice already waiting is not queued twice; once shown, it may be queued again.
    if (std::find(waitingNotices.begin(), waitingNotices.end(), textKey) == waitingNotices.end())
        waitingNotices.push_back(textKey);
}

// The player goes on with the fresh record; only a file that cannot even be
// moved aside keeps the saves off, so that it is never written over.
bool ProfileManager::KeepDamagedProfile(const std::wstring& path, const std::wstring& reason)
{
    const std::wstring aside = Vela::DamagedFile::KeepAside(path);
    if (aside.empty()) {
        profileLoaded = false;
        host.ShowMessage(L"Message", reason + L": \"" + path + L"\".\nThe file is left as it is and not written over.");
        return false;
    }
    host.ShowMessage(L"Message", Vela::DamagedFile::KeptAsideText(reason + L": \"" + path + L"\"", aside));
    // False although play goes on: it tells the caller that the stored progress was not loaded.
    return false;
}

bool ProfileManager::SaveProfile()
{
    if (currentName.empty())
        return false;
    if (!profileLoaded) {
        logMessage("ProfileManager: the profile of \"%s\" did not load; its file is kept as it is.",
                   Vela::ConvertToString(currentName).c_str());
        return false;
    }
    const bool written = WriteProfileFile();
    // The scores are updated even when the profile could not be written; the return value speaks
    // for the profile file alone.
    SubmitCurrentTotal();
    SaveScores();
    return written;
}

// While the player's old profile lies aside, the entry holds what that
// progress earned: the fresh record starting from nothing only raises it.
void ProfileManager::SubmitCurrentTotal()
{
    const int32_t total = GetTotalScore();
    const ScoreEntry* own = scores.PlayerEntry(record.GetModeBlock(), currentName);
    // With an entry of 5000 and a fresh total of 300 the entry stays; from 5000 on the total is
    // submitted again. Without a file kept aside a lower total is submitted too.
    if (own && total < own->score && Vela::DamagedFile::HasKeptAside(ProfilePath(currentName))) {
        logMessage("ProfileManager: \"%s\" keeps the high score %d of the profile kept aside.",
                   Vela::ConvertToString(currentName).c_str(), own->score);
        return;
    }
    SubmitScore(currentName, total);
}

bool ProfileManager::WriteProfileFile()
{
    Vela::Buffer buffer;
    buffer.WriteByte(kFileVersion);
    record.Write(buffer);
    const std::wstring path = ProfilePath(currentName);
    // Stands for the case of an empty path, where the write below is not tried and gives no reason
    // of its own.
    std::string reason = "there is no data folder";
    if (path.empty() || !Vela::WriteBufferToFile(path, buffer, reason)) {
        logMessage("ProfileManager :Error: the profile of \"%s\" could not be written: %s.",
                   Vela::ConvertToString(currentName).c_str(), reason.c_str());
        TellSaveFailed(path.empty() ? PlayerNames::ProfileFileName(currentName) : path, reason);
        return false;
    }
    if (saveFailed)
        logMessage("ProfileManager: the profile of \"%s\" is saved again.", Vela::ConvertToString(currentName).c_str());
    saveFailed = false;
    return true;
}

// Once for a run of failed saves: every save point tries again, and the
// record stays in memory meanwhile.
void ProfileManager::TellSaveFailed(const std::wstring& file, const std::string& reason)
{
    if (saveFailed)
        return;
    saveFailed = true;
    host.ShowMessage(L"Message", L"Your progress could not be saved in \"" + file + L"\": " +
                                     Vela::ConvertToWString(reason) +
                                     L".\nThe game keeps it and tries again at the next save.");
}

bool ProfileManager::DeleteProfile(const std::wstring& name)
{
    if (name.empty())
        return true;
    const std::wstring path = ProfilePath(name);
    // A player without a file counts as deleted. When the removal fails, the current player stays
    // as it was.
    if (!path.empty() && Vela::FileExists(path) && !Vela::RemoveFile(path)) {
        logMessage("ProfileManager :Error: the profile of \"%s\" could not be removed.",
                   Vela::ConvertToString(name).c_str());
        return false;
    }
    if (name == currentName) {
        // The record stays in memory until the next load, but without a name SaveProfile returns
        // early, so the removed file is not written anew.
        currentName.clear();
        saveFailed = false;
    }
    return true;
}

bool ProfileManager::ApplyNewPlayerMode(const std::wstring& name, bool timed, bool hard, bool easy)
{
    // The flags go into the record in memory, which belongs to the current player; for another
    // name they would change the wrong profile.
    if (name.empty() || name != currentName)
        return false;
    record.timed = timed;
    record.hard = hard;
    record.easy = easy;
    return SaveProfile();
}

LevelProgress& ProfileManager::BeginLevelResult(int level)
{
    currentLevel = level;
    currentResult.Reset();
    // The caller works on a copy that starts from the stored entry, so nothing reaches the record
    // before CommitLevelResult. A level out of range still gets a blank result to fill, which the
    // commit then refuses.
    if (level >= 0 && level < ModeProgress::kLevels)
        currentResult = record.CurrentMode().levels[level];
    return currentResult;
}

bool ProfileManager::CommitLevelResult()
{
    if (currentLevel < 0 || currentLevel >= ModeProgress::kLevels) {
        logMessage("ProfileManager: level %d has no entry in the profile; its result is not kept.", currentLevel);
        return false;
    }
    // The mode is looked up anew, so it must not change after BeginLevelResult, or the result is
    // merged into another mode's entry.
    LevelProgress& old = record.CurrentMode().levels[currentLevel];
    old = currentResult.KeptOver(old);
    return SaveProfile();
}

int ProfileManager::GetFirstUnplayedLevel() const
{
    const ModeProgress& mode = record.CurrentMode();
    for (int level = 1; level <= ModeProgress::kLastLevel; level++) {
        const LevelProgress& entry = mode.levels[level];
        // Up to level 40 a state other than 0 counts as played; a bonus level needs a real win, so
        // state 3 is passed over at level 5 but returned at level 41.
        if (entry.state == LevelProgress::kNotWon || (level >= kFirstBonusLevel && !isWon(entry)))
            return level;
    }
    // With everything played the last level is returned, so 43 does not tell whether it is still
    // open.
    return ModeProgress::kLastLevel;
}

int ProfileManager::GetOpenedLevelsCount() const
{
    const ModeProgress& mode = record.CurrentMode();
    int count = 0;
    // Counts the unbroken run from level 1: with 1, 2, 3 and 5 won the answer is 3. The bound is
    // tested first and keeps the index at 43 or below.
    while (count < ModeProgress::kLastLevel && mode.levels[count + 1].state != LevelProgress::kNotWon)
        count++;
    return count;
}

int ProfileManager::CountExpert(int episode) const
{
    const ModeProgress& mode = record.CurrentMode();
    // Episode 3 starts at (3 - 1) * 10 + 1 = 21 and ends at 30. The episode must be 1 to 4, as in
    // the loops that call this.
    const int first = (episode - 1) * ModeProgress::kLevelsPerEpisode + 1;
    int count = 0;
    for (int level = first; level < first + ModeProgress::kLevelsPerEpisode; level++)
        count += mode.levels[level].state == LevelProgress::kExpert ? 1 : 0;
    return count;
}

void ProfileManager::GetCompletedPerEpisode(std::vector<int>& counts) const
{
    counts.clear();
    for (int episode = 1; episode <= ModeProgress::kEpisodes; episode++)
        counts.push_back(CountExpert(episode));
}

void ProfileManager::GetSeenCompletedPerEpisode(std::vector<int>& counts) const
{
    counts.clear();
    for (int32_t seen : record.CurrentMode().expertAtLastVisit)
        counts.push_back(seen);
}

bool ProfileManager::HasNewValleyItems() const
{
    const ModeProgress& mode = record.CurrentMode();
    // Three expert levels now against two at the last visit means something new; StoreMapVisit
    // brings the two level again.
    for (int episode = 1; episode <= ModeProgress::kEpisodes; episode++)
        if (CountExpert(episode) > mode.expertAtLastVisit[episode - 1])
            return true;
    return false;
}

bool ProfileManager::HasValleyItems() const
{
    for (int episode = 1; episode <= ModeProgress::kEpisodes; episode++)
        if (CountExpert(episode) > 0)
            return true;
    return false;
}

void ProfileManager::StoreMapVisit()
{
    ModeProgress& mode = record.CurrentMode();
    // Overwrites what the last visit saw, so whoever shows the difference has to read the old
    // counts before this call.
    mode.openedAtLastVisit = GetOpenedLevelsCount();
    for (int episode = 1; episode <= ModeProgress::kEpisodes; episode++)
        mode.expertAtLastVisit[episode - 1] = CountExpert(episode);
    SaveProfile();
}

int ProfileManager::GetTotalScore() const
{
    return record.CurrentMode().TotalScore();
}

void ProfileManager::SetIntroComicsShown()
{
    record.CurrentMode().introComicsShown = true;
    SaveProfile();
}

void ProfileManager::SetValleyTutorialShown()
{
    record.CurrentMode().valleyTutorialShown = true;
    SaveProfile();
}

bool ProfileManager::IsEpisodeComicsShown(int episode) const
{
    // Out of range answers "shown", so a caller that plays comics on false plays none for a level
    // outside the episodes.
    if (episode < 1 || episode > ModeProgress::kEpisodes)
        return true;
    return record.CurrentMode().episodeComicsShown[episode - 1];
}

void ProfileManager::SetEpisodeComicsShown(int episode)
{
    if (episode < 1 || episode > ModeProgress::kEpisodes)
        return;
    record.CurrentMode().episodeComicsShown[episode - 1] = true;
    SaveProfile();
}

void ProfileManager::CompleteNextLevel()
{
    ModeProgress& mode = record.CurrentMode();
    for (int level = 1; level <= ModeProgress::kLastLevel; level++) {
        if (mode.levels[level].state == LevelProgress::kNotWon) {
            // Only the state changes, and only for the first level not won; its score and other
            // lines stay as they are.
            mode.levels[level].state = LevelProgress::kExpert;
            break;
        }
    }
    SaveProfile();
}

void ProfileManager::OnDialogResult(const std::string& request, const std::string& answer,
                                    const std::wstring& enteredName)
{
    // Any other answer adds nobody, and the next LoadProfile without a player asks again.
    if (request == "first_profile" && answer == "ok")
        AddUser(enteredName);
}
