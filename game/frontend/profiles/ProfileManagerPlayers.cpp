// The high-score table, the player list and renaming, which touches both;
// how each is made whole again when its file was damaged.
#include "engine/system/KLog.h"
#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "framework/util/DamagedFile.h"
#include "game/frontend/profiles/PlayerList.h"
#include "game/frontend/profiles/PlayerNames.h"
#include "game/frontend/profiles/ProfileFile.h"
#include "game/frontend/profiles/ProfileHost.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "game/frontend/profiles/SaveFileFields.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kUsersUnreadable = L"Could not read contents of users.dat";
constexpr size_t kScoresFileBytes = 1 + ScoreTable::kBytes;

std::string narrow(const std::wstring& name)
{
    return Vela::ConvertToString(PlayerNames::CleanFieldText(name));
}

} // namespace

bool ProfileManager::LoadScores()
{
    scoresWritable = true;
    const std::wstring path = DataFilePath(kScoresFile);
    if (path.empty() || !Vela::FileExists(path)) {
        ResetScores();
        return true;
    }
    Vela::Buffer buffer;
    if (!Vela::ReadBufferFromFile(path, buffer, true)) {
        KeepDamagedScores(path, L"Could not read contents of scores.dat");
        return false;
    }
    if (buffer.ReadByte() != kFileVersion) {
        KeepDamagedScores(path, SaveFileFields::kOtherVersionText);
        return false;
    }
    if (buffer.GetDataSize() < kScoresFileBytes) {
        // Missing entries would read as nameless zeros and push the players out.
        KeepDamagedScores(path, SaveFileFields::kCutShortText);
        return false;
    }
    scores.Read(buffer);
    return true;
}

// The built-in table takes the damaged file's place, with the players'
// entries made again from their profiles, and is written from now on; a
// file that cannot be moved aside is never written over.
void ProfileManager::KeepDamagedScores(const std::wstring& path, const std::wstring& reason)
{
    ResetScores();
    EnterScoresOfProfiles();
    const std::wstring aside = Vela::DamagedFile::KeepAside(path);
    if (aside.empty()) {
        scoresWritable = false;
        host.ShowFatalErrorW(reason);
        return;
    }
    host.ShowMessage(L"Message", Vela::DamagedFile::KeptAsideText(reason + L": \"" + path + L"\"", aside));
}

// Each player as the saves would have entered them: the total of every
// mode played, and of the mode the player is in even when it is 0.
void ProfileManager::EnterScoresOfProfiles()
{
    for (const std::wstring& name : PlayersWithProfiles()) {
        ProfileRecord saved;
        if (ProfileFile::Read(ProfilePath(name), saved) != ProfileFile::Status::kRead)
            continue;
        for (int block = 0; block < ProfileRecord::kModes; block++) {
            const int32_t total = saved.modes[block].TotalScore();
            if (total > 0 || block == saved.GetModeBlock())
                scores.Submit(block, name, total);
        }
    }
}

bool ProfileManager::SaveScores()
{
    if (!scoresWritable) {
        logMessage("ProfileManager: scores.dat did not load; it is kept as it is.");
        return false;
    }
    Vela::Buffer buffer;
    buffer.WriteByte(kFileVersion);
    scores.Write(buffer);
    const std::wstring path = DataFilePath(kScoresFile);
    if (path.empty() || !Vela::WriteBufferToFile(path, buffer)) {
        logMessage("ProfileManager :Error: scores.dat could not be written.");
        return false;
    }
    return true;
}

void ProfileManager::ResetScores()
{
    const std::wstring language = host.GetText("DEFAULT_L");
    scores.FillBuiltIn(language == L"R" || language == L"r");
    SortScores();
}

void ProfileManager::SetDefaultScore(int index, const std::wstring& name, int32_t score, int32_t level)
{
    if (index >= 0 && index < ScoreTable::kEntries)
        scores.SetDefault(index, name, score, level);
}

void ProfileManager::SortScores()
{
    scores.SortGroup(record.GetModeBlock());
}

void ProfileManager::SubmitScore(const std::wstring& name, int32_t total)
{
    scores.Submit(record.GetModeBlock(), name, total);
}

const ScoreEntry* ProfileManager::GetModeScores() const
{
    return scores.Group(record.GetModeBlock());
}

int ProfileManager::GetModeScoreEnd() const
{
    return (record.GetModeBlock() + 1) * ScoreTable::kPerGroup;
}

bool ProfileManager::ReadPlayers(std::vector<std::wstring>& names)
{
    switch (PlayerList::Read(DataFilePath(kUsersFile), names)) {
    case PlayerList::Status::kUnreadable:
        host.ShowFatalErrorW(kUsersUnreadable);
        return false;
    case PlayerList::Status::kDamaged:
        return RebuildDamagedList(names);
    default:
        return true;
    }
}

// Every name before the damage was read whole (its count of characters met,
// its text a name a player may carry), so it stays, with or without a
// profile yet: a player who has not finished a level has none. The players
// with a profile come after them.
bool ProfileManager::RebuildDamagedList(std::vector<std::wstring>& names)
{
    PlayerList::AddMissing(names, PlayersWithProfiles());
    return RepairPlayerList(names);
}

// The file as it was is kept aside, never written over; the player is told.
bool ProfileManager::RepairPlayerList(const std::vector<std::wstring>& names)
{
    const std::wstring path = DataFilePath(kUsersFile);
    if (Vela::FileExists(path) && Vela::DamagedFile::KeepAside(path).empty()) {
        host.ShowFatalErrorW(kUsersUnreadable);
        return false;
    }
    if (!PlayerList::Write(path, names))
        logMessage("ProfileManager :Error: users.dat could not be written; it is made again at the next start.");
    logMessage("ProfileManager: the player list is made again with %zu players.", names.size());
    TellPlayer(kPlayersRebuiltText);
    return true;
}

// A list that reads well may still have lost players: cut between two names,
// emptied, or gone. Every player with a profile belongs in it.
void ProfileManager::ListEveryPlayerWithAProfile()
{
    std::vector<std::wstring> names;
    switch (PlayerList::Read(DataFilePath(kUsersFile), names)) {
    case PlayerList::Status::kUnreadable:
        return; // told where the list is used
    case PlayerList::Status::kDamaged:
        RebuildDamagedList(names);
        return;
    default:
        break;
    }
    const size_t listed = names.size();
    PlayerList::AddMissing(names, PlayersWithProfiles());
    if (names.size() > listed)
        RepairPlayerList(names);
}

std::vector<std::wstring> ProfileManager::PlayersWithProfiles()
{
    std::vector<std::wstring> players;
    const std::wstring folder = Vela::GetAppDataFolder();
    if (folder.empty())
        return players;
    for (const std::wstring& file : Vela::ListFiles(folder)) {
        const std::wstring name = PlayerNames::NameOfProfileFile(file);
        if (!name.empty())
            players.push_back(name);
    }
    return players;
}

void ProfileManager::StartWithSavedPlayer(const std::wstring& savedName)
{
    std::vector<std::wstring> names;
    ReadPlayers(names);
    if (names.empty() || PlayerList::Contains(names, savedName)) {
        if (!savedName.empty())
            SetCurrentProfile(savedName);
        return;
    }
    logMessage("ProfileManager: the saved player \"%s\" is not listed; \"%s\" starts%s.", narrow(savedName).c_str(),
               narrow(names.front()).c_str(), names.size() > 1 ? " and the player is asked" : "");
    askForPlayer = names.size() > 1;
    SetCurrentProfile(names.front());
}

bool ProfileManager::AddUser(const std::wstring& name)
{
    std::vector<std::wstring> names;
    if (!PlayerNames::IsAcceptableName(name) || !ReadPlayers(names) || PlayerList::Contains(names, name))
        return false;
    if (names.size() >= PlayerList::kMaxPlayers) {
        logMessage("ProfileManager: already %zu players; \"%s\" is not added.", names.size(), narrow(name).c_str());
        return false;
    }
    names.push_back(name);
    if (!PlayerList::Write(DataFilePath(kUsersFile), names)) {
        logMessage("ProfileManager :Error: users.dat could not be written; \"%s\" is not added.",
                   narrow(name).c_str());
        return false;
    }
    SetCurrentProfile(name);
    return true;
}

bool ProfileManager::IsUserNameTaken(const std::wstring& name)
{
    std::vector<std::wstring> names;
    return ReadPlayers(names) && PlayerList::Contains(names, name);
}

bool ProfileManager::RenameProfile(const std::wstring& oldName, const std::wstring& newName)
{
    if (!PlayerNames::IsAcceptableName(oldName) || !PlayerNames::IsAcceptableName(newName) || oldName == newName)
        return false;
    if (!MovePlayer(oldName, newName))
        return false;
    scores.RenameInGroup(record.GetModeBlock(), oldName, newName);
    if (oldName == currentName) {
        currentName = newName;
        // At once: a run that ends without its shut-down would start the
        // next one with a player who no longer exists.
        host.SaveUserNameSetting(newName);
    }
    SaveProfile();
    Vela::RemoveFile(DataFilePath(kRenameFile));
    return true;
}

// The rename is written down before anything moves; until it is removed,
// the next start finishes it (FinishInterruptedRename).
bool ProfileManager::WriteRenameRecord(const std::wstring& oldName, const std::wstring& newName)
{
    Vela::Buffer buffer;
    buffer.WriteString(oldName);
    buffer.WriteString(newName);
    if (Vela::WriteBufferToFile(DataFilePath(kRenameFile), buffer))
        return true;
    logMessage("ProfileManager :Error: the rename of \"%s\" could not be written down; nothing is renamed.",
               narrow(oldName).c_str());
    return false;
}

void ProfileManager::FinishInterruptedRename()
{
    const std::wstring path = DataFilePath(kRenameFile);
    if (path.empty() || !Vela::FileExists(path))
        return;
    std::wstring oldName;
    std::wstring newName;
    if (!ReadRenameRecord(path, oldName, newName) || !IsUnfinishedRename(oldName, newName)) {
        logMessage("ProfileManager: the rename record is damaged; nobody is renamed.");
        if (!Vela::DamagedFile::KeepAside(path).empty())
            TellPlayer(kRenameKeptAsideText);
        return;
    }
    // Left for the next start when a file cannot be changed now.
    if (!RenamePlayerFiles(oldName, newName))
        return;
    scores.RenameInGroup(ModeBlockOfProfile(newName), oldName, newName);
    SaveScores();
    if (host.ReadUserNameSetting() == oldName)
        host.SaveUserNameSetting(newName);
    Vela::RemoveFile(path);
    logMessage("ProfileManager: the rename of \"%s\" to \"%s\" was finished at start-up.", narrow(oldName).c_str(),
               narrow(newName).c_str());
}

// Exactly two names, whole, and different.
bool ProfileManager::ReadRenameRecord(const std::wstring& path, std::wstring& oldName, std::wstring& newName)
{
    Vela::Buffer buffer;
    return Vela::ReadBufferFromFile(path, buffer, true) && PlayerList::ReadName(buffer, oldName) &&
           PlayerList::ReadName(buffer, newName) && buffer.AtEnd() && oldName != newName;
}

// A rename is written down before anything moves, and only to a name that
// has neither a file nor a place in the list; the file moves first, then the
// list entry. Cut short anywhere, the two names are therefore one player,
// under one name or the other: a record naming two players, or nobody, was
// never written by a rename.
bool ProfileManager::IsUnfinishedRename(const std::wstring& oldName, const std::wstring& newName)
{
    std::vector<std::wstring> names;
    if (!ReadPlayers(names))
        return true; // judged when the list can be read again
    const bool oldFile = Vela::FileExists(ProfilePath(oldName));
    const bool newFile = Vela::FileExists(ProfilePath(newName));
    const bool oldListed = PlayerList::Contains(names, oldName);
    const bool newListed = PlayerList::Contains(names, newName);
    if ((oldFile && newFile) || (oldListed && newListed))
        return false;
    return oldFile || newFile || oldListed || newListed;
}

// Each step only when it is still to do, so a rename cut short anywhere
// can be finished.
bool ProfileManager::RenamePlayerFiles(const std::wstring& oldName, const std::wstring& newName)
{
    const std::wstring from = ProfilePath(oldName);
    const std::wstring to = ProfilePath(newName);
    if (Vela::FileExists(from) && !Vela::FileExists(to) && !Vela::RenameFile(from, to))
        return false;
    std::vector<std::wstring> names;
    if (!ReadPlayers(names))
        return false;
    const auto listed = std::find(names.begin(), names.end(), oldName);
    if (listed == names.end() || PlayerList::Contains(names, newName))
        return true;
    *listed = newName;
    return PlayerList::Write(DataFilePath(kUsersFile), names);
}

int ProfileManager::ModeBlockOfProfile(const std::wstring& name)
{
    ProfileRecord renamed;
    ProfileFile::Read(ProfilePath(name), renamed);
    return renamed.GetModeBlock();
}

// The file first, then the list, undoing the file when the list cannot be
// written: both name the same player or nothing moved. The rename is written
// down first, so a run cut short between the two is finished at the next
// start.
bool ProfileManager::MovePlayer(const std::wstring& oldName, const std::wstring& newName)
{
    const std::wstring from = ProfilePath(oldName);
    const std::wstring to = ProfilePath(newName);
    std::vector<std::wstring> names;
    if (from.empty() || to.empty() || Vela::FileExists(to) || !ReadPlayers(names) ||
        PlayerList::Contains(names, newName)) {
        logMessage("ProfileManager: \"%s\" cannot be renamed to \"%s\".", narrow(oldName).c_str(),
                   narrow(newName).c_str());
        return false;
    }
    const bool hasFile = Vela::FileExists(from);
    const auto listed = std::find(names.begin(), names.end(), oldName);
    if ((!hasFile && listed == names.end()) || !WriteRenameRecord(oldName, newName))
        return false;
    if (hasFile && !Vela::RenameFile(from, to)) {
        Vela::RemoveFile(DataFilePath(kRenameFile));
        logMessage("ProfileManager :Error: the profile of \"%s\" could not be renamed.", narrow(oldName).c_str());
        return false;
    }
    if (listed != names.end()) {
        *listed = newName;
        if (!PlayerList::Write(DataFilePath(kUsersFile), names)) {
            if (hasFile)
                Vela::RenameFile(to, from);
            Vela::RemoveFile(DataFilePath(kRenameFile));
            logMessage("ProfileManager :Error: users.dat could not be written; the rename is undone.");
            return false;
        }
    }
    return true;
}
