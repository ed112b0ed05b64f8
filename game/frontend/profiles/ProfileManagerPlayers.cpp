// The high-score table, the player list and renaming, which touches both.
#include "engine/system/KLog.h"
#include "framework/properties/Buffer.h"
#include "framework/properties/BufferFile.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "game/frontend/profiles/DamagedFile.h"
#include "game/frontend/profiles/PlayerList.h"
#include "game/frontend/profiles/PlayerNames.h"
#include "game/frontend/profiles/ProfileHost.h"
#include "game/frontend/profiles/ProfileManager.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kUsersUnreadable = L"Could not read contents of users.dat";
constexpr const wchar_t* kOtherVersion = L"Save file version is not equal to current one";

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
    const bool read = Vela::ReadBufferFromFile(path, buffer, true);
    if (!read || buffer.ReadByte() != kFileVersion) {
        KeepDamagedScores(path, read ? kOtherVersion : L"Could not read contents of scores.dat");
        return false;
    }
    scores.Read(buffer);
    return true;
}

// The built-in table takes the damaged file's place, and is written from
// now on; a file that cannot be moved aside is never written over.
void ProfileManager::KeepDamagedScores(const std::wstring& path, const std::wstring& reason)
{
    ResetScores();
    const std::wstring aside = DamagedFile::KeepAside(path);
    if (aside.empty()) {
        scoresWritable = false;
        host.ShowFatalErrorW(reason);
        return;
    }
    host.ShowMessage(L"Message", DamagedFile::KeptAsideText(reason + L": \"" + path + L"\"", aside));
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
    if (PlayerList::Read(DataFilePath(kUsersFile), names) != PlayerList::Status::kUnreadable)
        return true;
    host.ShowFatalErrorW(kUsersUnreadable);
    return false;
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
    Vela::Buffer buffer;
    std::wstring oldName;
    std::wstring newName;
    if (Vela::ReadBufferFromFile(path, buffer, true)) {
        oldName = buffer.ReadString();
        newName = buffer.ReadString();
    }
    if (!PlayerNames::IsAcceptableName(oldName) || !PlayerNames::IsAcceptableName(newName) || oldName == newName) {
        DamagedFile::KeepAside(path);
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
    Vela::Buffer buffer;
    const std::wstring path = ProfilePath(name);
    if (!path.empty() && Vela::FileExists(path) && Vela::ReadBufferFromFile(path, buffer, true) &&
        buffer.ReadByte() == kFileVersion)
        renamed.Read(buffer);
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
