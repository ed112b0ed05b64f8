#pragma once

#include <string>
#include <vector>

namespace Vela {

// Path helpers: '\' and '/' both separate folders; the last separator is
// whichever of the two comes later.
std::wstring GetFileName(const std::wstring& path, bool withoutExtension = false);
// Empty when the path has no separator.
std::wstring GetFileDir(const std::wstring& path, bool withSeparator = false);
// The text after the last '.' of the file-name part; empty when there is none.
std::wstring GetFileExtension(const std::wstring& path);
std::wstring RemoveTrailingSlash(const std::wstring& path);

// Files and folders. Paths are wide text; '\' is read as '/'.
// Creates every missing folder of the path (mode 0700: only per-user data is
// written); nothing is reported.
void MakeDirectories(const std::wstring& path);
bool FileExists(const std::wstring& path); // a file or a folder
bool RemoveFile(const std::wstring& path);
bool RenameFile(const std::wstring& from, const std::wstring& to);
bool RenameFile(const std::string& from, const std::string& to); // UTF-8 paths
// The names of the files (not folders) in a folder, in no set order; a name
// that is not UTF-8 is left out. Empty when the folder cannot be listed.
std::vector<std::wstring> ListFiles(const std::wstring& folder);

// One folder level and nothing more: not empty, not "." or "..", without
// separators, NUL or other control characters.
bool IsPlainFolderName(const std::wstring& name);

// The folder level of the per-user data folder under the company folder.
void SetProfileFolderName(const std::wstring& name);
std::wstring GetProfileFolderName();
// An optional level between the data home and the profile folder; empty
// (no level) unless set.
void SetCompanyFolderName(const std::wstring& name);
std::wstring GetCompanyFolderName();

// The per-user data folder, ending in '/': $XDG_DATA_HOME (else
// ~/.local/share), the company level when set, the profile folder name. It is
// created (mode 0700) and kept by the first call that succeeds; on failure
// the empty string is returned, the reason logged, and a later call retries.
// A company or profile level that is not empty and not a plain folder name
// fails the same way: the data folder never lies outside the data home.
std::wstring GetAppDataFolder();
// The same folder for the given names, created but not kept.
std::wstring MakeAppDataFolder(const std::wstring& company, const std::wstring& profile);
// The folder of the system's stand-in fonts for the metric-compatible Windows
// fonts, ending in '/'; empty (and logged) when it is missing.
std::wstring GetWindowsFontsFolder();

} // namespace Vela
