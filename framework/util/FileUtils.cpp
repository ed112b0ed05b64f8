/*
 * Splits paths by plain string searches, hands file work to the platform layer, and finds the
 * per-user data folder and the fonts folder. A wide path becomes UTF-8 with '/' separators before
 * the system sees it, and one that cannot be converted becomes empty. A folder once found is
 * remembered in a file-level string, so the company and profile names must be set before the first
 * GetAppDataFolder that succeeds.
 */
#include "framework/util/FileUtils.h"

#include "engine/system/KLog.h"
#include "engine/text/KFontFile.h"
#include "engine/system/KUtf8.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cstdint>

namespace Vela {

namespace {

constexpr unsigned kPrivateFolderMode = 0700;

std::wstring profileFolderName;
std::wstring companyFolderName;
// For this and fontsFolder, empty means not found yet, which is what makes a later call try again.
std::wstring appDataFolder;
std::wstring fontsFolder;

size_t lastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The UTF-8 path the system takes; empty for text that is no valid Unicode.
std::string nativePath(const std::wstring& path)
{
    std::string native = wideToUtf8(path);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

} // namespace

std::wstring GetFileName(const std::wstring& path, bool withoutExtension)
{
    size_t separator = lastSeparator(path);
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    if (withoutExtension) {
        size_t dot = name.rfind(L'.');
        // Only the last dot counts: "b.tar.gz" becomes "b.tar", and ".cfg" becomes empty because
        // its dot comes first.
        if (dot != std::wstring::npos)
            name.erase(dot);
    }
    return name;
}

std::wstring GetFileDir(const std::wstring& path, bool withSeparator)
{
    size_t separator = lastSeparator(path);
    if (separator == std::wstring::npos)
        return {};
    // "a/b.txt" gives "a" or "a/". For "/b.txt" the form without separator is empty, just as for a
    // path with no folder at all.
    return path.substr(0, withSeparator ? separator + 1 : separator);
}

std::wstring GetFileExtension(const std::wstring& path)
{
    // Cutting the folders off first keeps a dot in a folder name from counting: "a.b/c" has no
    // extension.
    std::wstring name = GetFileName(path);
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring RemoveTrailingSlash(const std::wstring& path)
{
    // Takes off one separator at most, so "a//" becomes "a/" and "/" becomes empty.
    if (!path.empty() && isSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

void MakeDirectories(const std::wstring& path)
{
    std::string native = nativePath(path);
    // Parents come before children: "/a/b" makes "/a" here and "/a/b" after the loop. The slash at
    // position 0 is skipped because the text before it is empty.
    for (size_t slash = native.find('/'); slash != std::string::npos; slash = native.find('/', slash + 1))
        if (slash > 0)
            platform::FileSystem::createDirectory(native.substr(0, slash), kPrivateFolderMode);
    platform::FileSystem::createDirectory(native, kPrivateFolderMode);
}

bool FileExists(const std::wstring& path)
{
    return platform::FileSystem::exists(nativePath(path));
}

bool RemoveFile(const std::wstring& path)
{
    std::string native = nativePath(path);
    // An empty path here can also mean a name that could not be converted, so it counts as failure
    // without asking the system.
    return !native.empty() && platform::FileSystem::removeFile(native);
}

bool RenameFile(const std::wstring& from, const std::wstring& to)
{
    return RenameFile(nativePath(from), nativePath(to));
}

bool RenameFile(const std::string& from, const std::string& to)
{
    return !from.empty() && !to.empty() && platform::FileSystem::renameFile(from, to);
}

std::vector<std::wstring> ListFiles(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    platform::FileSystem::listFolder(nativePath(folder), [&](const std::string& name, bool isFolder) {
        std::wstring wide;
        if (!isFolder && utf8ToWide(name, wide))
            files.push_back(wide);
        return true;
    });
    return files;
}

bool IsPlainFolderName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // wchar_t can be signed; the cast turns a negative value into a large one, so it is not
    // mistaken for a control character.
    return std::none_of(name.begin(), name.end(), [](wchar_t c) {
        return isSeparator(c) || static_cast<uint32_t>(c) < 0x20 || c == 0x7F;
    });
}

void SetProfileFolderName(const std::wstring& name) { profileFolderName = name; }
std::wstring GetProfileFolderName() { return profileFolderName; }
void SetCompanyFolderName(const std::wstring& name) { companyFolderName = name; }
std::wstring GetCompanyFolderName() { return companyFolderName; }

std::wstring MakeAppDataFolder(const std::wstring& company, const std::wstring& profile)
{
    std::string home = platform::FileSystem::userDataHome();
    if (home.empty()) {
        logMessage("Vela::GetAppDataFolder: WARNING : neither XDG_DATA_HOME nor HOME is set.");
        return {};
    }
    for (const std::wstring* level : { &company, &profile }) {
        // An empty level is allowed and simply left out below; both levels are checked before
        // anything is created.
        if (!level->empty() && !IsPlainFolderName(*level)) {
            logMessage("Vela::GetAppDataFolder: WARNING : \"%s\" is not a plain folder name.",
                       wideToUtf8(*level).c_str());
            return {};
        }
    }
    std::wstring folder;
    if (!utf8ToWide(home, folder)) {
        logMessage("Vela::GetAppDataFolder: WARNING : the data home %s is not UTF-8.", home.c_str());
        return {};
    }
    // Gives one separator whether or not the data home ends in one: "/data" and "/data/" both
    // become "/data/".
    folder = RemoveTrailingSlash(folder) + L'/';
    if (!company.empty())
        folder += company + L'/';
    if (!profile.empty())
        folder += profile + L'/';
    std::string native = nativePath(folder);
    // The path can be empty here although both names passed the check, since that check does not
    // test for valid Unicode.
    if (native.empty() || !platform::FileSystem::createDirectories(native, kPrivateFolderMode)) {
        logMessage("Vela::GetAppDataFolder: WARNING : cannot create the folder %s.", native.c_str());
        return {};
    }
    // Creating the folder does not prove it can be written to, as it may have existed before with
    // other permissions.
    if (!platform::FileSystem::isWritableDirectory(native)) {
        logMessage("Vela::GetAppDataFolder: WARNING : cannot write in the folder %s.", native.c_str());
        return {};
    }
    return folder;
}

std::wstring GetAppDataFolder()
{
    // Once this is filled, changing either name no longer moves the folder.
    if (appDataFolder.empty())
        appDataFolder = MakeAppDataFolder(companyFolderName, profileFolderName);
    return appDataFolder;
}

std::wstring GetWindowsFontsFolder()
{
    if (fontsFolder.empty()) {
        if (!platform::FileSystem::isDirectory(kSystemFontsFolder)) {
            logMessage("Vela::GetWindowsFontsFolder: WARNING : %s is missing.", kSystemFontsFolder);
            return {};
        }
        utf8ToWide(kSystemFontsFolder, fontsFolder);
    }
    return fontsFolder;
}

} // namespace Vela
