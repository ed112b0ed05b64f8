#pragma once

#include "game/frontend/levels/AchievementsTable.h"
#include "game/frontend/levels/LevelListTable.h"
#include "game/frontend/profiles/ProfileRecord.h"
#include "game/frontend/profiles/ScoreTable.h"

#include <string>
#include <vector>

class ProfileHost;

// The current player's progress and the files kept beside it: the player's
// profile, the high-score table ("scores.dat") and the list of players
// ("users.dat"), all in the per-user data folder; also the two level tables
// the loading thread reads. Main thread only, except the two table loaders.
//
// A file that could not be used (unreadable, empty, cut short, another
// version) is never deleted nor written over: it is moved aside under a new
// name, the player is told once, and play goes on with what can be made
// again from the files beside it: the player list from the profiles' file
// names, the high-score entries of the players from their profiles, a fresh
// record that is saved again (and never lowers the player's high score while
// the old record lies aside). A profile save that fails is told to the
// player; the record stays in memory (a reload does not replace it) and the
// next save tries again.
// Every file is replaced as a whole, so a crash during a save leaves the old
// file or the new one; a rename, which touches several files, is written
// down first and finished by the next start when it was cut short.
class ProfileManager {
public:
    static constexpr uint8_t kFileVersion = 3;
    static constexpr const wchar_t* kScoresFile = L"scores.dat";
    static constexpr const wchar_t* kUsersFile = L"users.dat";
    // The rename under way: the old and the new name.
    static constexpr const wchar_t* kRenameFile = L"rename.dat";

    // String-table keys of what the player is told in the message popup.
    static constexpr const char* kPlayersRebuiltText = "PLAYERS_LIST_REBUILT";
    static constexpr const char* kRenameKeptAsideText = "RENAME_NOT_FINISHED";

    // Reads the high-score table at once, finishes a rename that a previous
    // run could not, and makes sure every player with a profile is in the
    // player list. The host must outlive the manager.
    explicit ProfileManager(ProfileHost& host);
    // Writes the high-score table.
    ~ProfileManager();
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // Current player
    // Makes the name current, loads its profile and stores it as "UserName".
    // A name no profile may carry (PlayerNames::IsAcceptableName) is refused:
    // false, nothing changes. The empty name means no player.
    bool SetCurrentProfile(const std::wstring& name);
    // The player the game starts with, given the name the settings keep
    // (empty when none): that name when it is a listed player or when no
    // player is listed. Otherwise the setting is stale or was lost: the only
    // listed player becomes current, or with several the first does and the
    // players dialog opens at the first screen for the player to choose.
    void StartWithSavedPlayer(const std::wstring& savedName);
    std::wstring GetCurrentName() const { return currentName; }
    // Resets the record and reads the current player's file. With no player,
    // asks the host for the first-name dialog. A missing file is a fresh
    // record; an unreadable or other-version file is moved aside (its box
    // names both places), the record stays fresh and false is returned;
    // saves are refused only when it could not be moved. While a save of the
    // current player has failed, the record in memory is kept instead.
    bool LoadProfile();
    // A screen was reached (the main menu, the map, a level): LoadProfile,
    // then what waits for a screen opens over it: the players dialog when
    // the player is to choose, and one message not shown yet (a message
    // replaces another of its layout, so the next waits for the next screen).
    void ArriveAtScreen();
    // Writes the current profile, then enters its total into the high-score
    // table and writes that too. False when the profile was not written (no
    // player, its file could not be moved aside, or the write failed: the
    // player is then told, with the file and the reason).
    bool SaveProfile();
    // A save of the current player failed and none has succeeded since.
    bool IsSaveFailed() const { return saveFailed; }
    bool IsProfileLoaded() const { return profileLoaded; }
    // Deletes the player's profile file; the current name empties when it was
    // the current player. False only when an existing file could not be removed.
    bool DeleteProfile(const std::wstring& name);
    // Moves a player to a new name: the profile file (when there is one), the
    // name in the player list, the high-score entry of the current mode, the
    // current name and "UserName". Refused (false, nothing changed) for an
    // empty or unacceptable name, a name already in the list or with a file,
    // an unknown player, or a failed rename or list write.
    bool RenameProfile(const std::wstring& oldName, const std::wstring& newName);

    // The record the mode dialogs change directly before saving.
    ProfileRecord& GetRecord() { return record; }
    const ProfileRecord& GetRecord() const { return record; }
    // The mode chosen with a new player's name: applied and saved only when
    // that player did become current. False otherwise.
    bool ApplyNewPlayerMode(const std::wstring& name, bool timed, bool hard, bool easy);

    // Level results. Begin copies the level's entry of the current mode for
    // the caller to fill; Commit keeps the best score and the highest state
    // of the old and the new entry (LevelProgress::KeptOver) and saves. A level outside 0 to 43 is never recorded.
    LevelProgress& BeginLevelResult(int level);
    bool CommitLevelResult();
    // The last level result begun, as the board filled it, and its level.
    const LevelProgress& GetCurrentResult() const { return currentResult; }
    int GetCurrentLevel() const { return currentLevel; }

    // Progress of the current mode.
    int GetFirstUnplayedLevel() const;
    int GetOpenedLevelsCount() const;
    void GetCompletedPerEpisode(std::vector<int>& counts) const;     // expert levels per episode
    void GetSeenCompletedPerEpisode(std::vector<int>& counts) const; // as at the last map visit
    bool HasNewValleyItems() const;
    bool HasValleyItems() const;
    void StoreMapVisit();
    int GetTotalScore() const;
    bool IsIntroComicsShown() const { return record.CurrentMode().introComicsShown; }
    void SetIntroComicsShown();
    bool IsValleyTutorialShown() const { return record.CurrentMode().valleyTutorialShown; }
    void SetValleyTutorialShown();
    bool IsEpisodeComicsShown(int episode) const; // true for a number outside 1 to 4
    void SetEpisodeComicsShown(int episode);
    void CompleteNextLevel();

    // The answer of a name dialog: "first_profile" with "ok" adds the typed
    // name as a player and makes it current.
    void OnDialogResult(const std::string& request, const std::string& answer, const std::wstring& enteredName);

    // Shows the text of a string-table key in the game's message popup when
    // the next screen is reached (ArriveAtScreen): never in the middle of a
    // dialog's answer, whose dialog then closes the top of the stack. A key
    // already waiting is not added twice.
    void TellPlayer(const std::string& textKey);

    // High scores
    // A table that cannot be used is moved aside and replaced by the
    // built-in table with the entries of every player with a profile.
    bool LoadScores();
    bool SaveScores();
    void ResetScores();
    void SetDefaultScore(int index, const std::wstring& name, int32_t score, int32_t level);
    void SortScores();
    void SubmitScore(const std::wstring& name, int32_t total);
    // The seven entries of the current mode; End is the index after the last.
    const ScoreEntry* GetModeScores() const;
    int GetModeScoreEnd() const;
    const ScoreTable& GetScoreTable() const { return scores; }

    // Players
    // Appends a name to the player list and makes it current. False when the
    // name is not acceptable, already there, the list is full, or users.dat
    // cannot be read or written (a damaged list is first made again).
    bool AddUser(const std::wstring& name);
    bool IsUserNameTaken(const std::wstring& name);

    // Level tables, read on the loading thread before the main thread uses them.
    void LoadAchievements() { achievements.Load(); }
    void LoadLevelDescriptions() { levelList.Load(); }
    const AchievementsTable& GetAchievements() const { return achievements; }
    const LevelListTable& GetLevelList() const { return levelList; }

    // Paths in the data folder; empty when there is no data folder, or for a
    // name no profile may carry.
    static std::wstring ProfilePath(const std::wstring& name);
    static std::wstring DataFilePath(const wchar_t* file);

private:
    void SubmitCurrentTotal();
    bool WriteProfileFile();
    void TellSaveFailed(const std::wstring& file, const std::string& reason);
    void LeaveUnsavedRecord();
    bool KeepDamagedProfile(const std::wstring& path, const std::wstring& reason);
    bool WriteRenameRecord(const std::wstring& oldName, const std::wstring& newName);
    void FinishInterruptedRename();
    bool RenamePlayerFiles(const std::wstring& oldName, const std::wstring& newName);
    int ModeBlockOfProfile(const std::wstring& name);
    bool ReadRenameRecord(const std::wstring& path, std::wstring& oldName, std::wstring& newName);
    bool IsUnfinishedRename(const std::wstring& oldName, const std::wstring& newName);
    void KeepDamagedScores(const std::wstring& path, const std::wstring& reason);
    void EnterScoresOfProfiles();
    int CountExpert(int episode) const;
    // The list as users.dat holds it; a damaged list is made again first.
    // False (and told) when it cannot be read or its damage not mended.
    bool ReadPlayers(std::vector<std::wstring>& names);
    bool RebuildDamagedList(std::vector<std::wstring>& names);
    bool RepairPlayerList(const std::vector<std::wstring>& names);
    void ListEveryPlayerWithAProfile();
    static std::vector<std::wstring> PlayersWithProfiles();
    bool MovePlayer(const std::wstring& oldName, const std::wstring& newName);

    ProfileHost& host;
    ProfileRecord record;
    std::wstring currentName;
    ScoreTable scores;
    AchievementsTable achievements;
    LevelListTable levelList;
    LevelProgress currentResult;
    int currentLevel = 0;
    std::vector<std::string> waitingNotices;
    bool askForPlayer = false;
    bool profileLoaded = true;
    bool saveFailed = false;
    bool scoresWritable = true;
};
