#pragma once

// Shared by the framework's test programs: a private per-user data folder,
// a content root to run from, and a look at the log.

#include "engine/system/KLog.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace k3test {

// What the framework's XML writers put before the first element.
inline const std::string kBom = "\xEF\xBB\xBF";

// The per-user data folder of the test program: a temporary folder given as
// $XDG_DATA_HOME before anything asks for the folder (it is computed once).
inline std::string dataFolder()
{
    static TempDir home;
    static std::string folder = [] {
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        Vela::SetProfileFolderName(L"Kelvaro3Tests");
        return Vela::ConvertToString(Vela::GetAppDataFolder());
    }();
    return folder;
}

inline std::wstring dataFile(const std::string& name)
{
    return Vela::ConvertToWString(dataFolder() + name);
}

// Runs the test from a folder of its own, where relative content paths
// ("res/xml/...") are looked up.
class ContentRoot {
public:
    ContentRoot() : previous(std::filesystem::current_path()) { std::filesystem::current_path(folder.path()); }
    ~ContentRoot() { std::filesystem::current_path(previous); }
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;

    // Writes a file below the root, creating its folders.
    void write(const std::string& name, const std::string& text) const
    {
        std::filesystem::path path = std::filesystem::path(folder.path()) / name;
        std::filesystem::create_directories(path.parent_path());
        writeTextFile(path.string(), text);
    }

private:
    TempDir folder;
    std::filesystem::path previous;
};

// Sends the log to a file of its own while alive; text() ends it and returns
// what was logged.
class LogCapture {
public:
    LogCapture() { openLogFile(folder.file("log.txt").c_str(), "test", "1", false); }
    ~LogCapture() { closeLogFile(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text()
    {
        closeLogFile();
        return readTextFile(folder.file("log.txt"));
    }

private:
    TempDir folder;
};

} // namespace k3test
