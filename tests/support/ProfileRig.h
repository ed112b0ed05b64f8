#pragma once

#include "framework/properties/BufferFile.h"
#include "game/frontend/profiles/ProfileHost.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "tests/support/FrameworkRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace k3test {

// Records what the profile manager asks of the game.
class RecordingHost : public ProfileHost {
public:
    void ShowMessage(const std::wstring& caption, const std::wstring& text) override
    {
        messages.push_back(caption + L"/" + text);
    }
    void ShowFatalErrorW(const std::wstring& text) override { fatalBoxes.push_back(text); }
    void WriteUserNameSetting(const std::wstring& name) override { userNameSetting = name; }
    void SaveUserNameSetting(const std::wstring& name) override { userNameSetting = savedUserName = name; }
    std::wstring ReadUserNameSetting() override { return savedUserName; }
    std::wstring GetText(const std::string& key) override { return key == "DEFAULT_L" ? language : L""; }
    bool OpenFirstNameDialog(ProfileManager&) override
    {
        firstNameDialogs++;
        return hasDialogManager;
    }
    bool OpenMessage(const std::string& textKey) override
    {
        if (hasDialogManager)
            popups.push_back(textKey);
        return hasDialogManager;
    }
    bool OpenPlayersDialog() override
    {
        if (hasDialogManager)
            popups.push_back("players dialog");
        return hasDialogManager;
    }

    std::vector<std::wstring> messages;
    std::vector<std::wstring> fatalBoxes;
    std::vector<std::string> popups; // message keys and dialogs, as opened
    std::wstring userNameSetting = L"(unset)";
    std::wstring savedUserName; // as the settings file holds it
    std::wstring language = L"EN";
    int firstNameDialogs = 0;
    bool hasDialogManager = true;
};

// Bytes from hex text; blanks between pairs are ignored.
inline std::vector<uint8_t> hexBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(hex);
    std::string pair;
    while (in >> pair)
        bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
    return bytes;
}

// A file image of `size` zero bytes with hand-written hex at given offsets.
struct HexPatch {
    size_t offset;
    const char* hex;
};

inline std::vector<uint8_t> patchedImage(size_t size, std::initializer_list<HexPatch> patches)
{
    std::vector<uint8_t> image(size, 0);
    for (const HexPatch& patch : patches) {
        const std::vector<uint8_t> bytes = hexBytes(patch.hex);
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(patch.offset));
    }
    return image;
}

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string dataPath(const std::string& file)
{
    return dataFolder() + file;
}

// A file the game cannot read: larger than any save file may be. Its first
// bytes are a marker, so a test can see it was left alone.
inline void writeUnreadable(const std::string& path)
{
    writeBytes(path, hexBytes("03 55 AA"));
    std::filesystem::resize_file(path, Vela::kMaxBufferFileBytes + 1);
}

inline bool isUntouchedUnreadable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[3] = {};
    in.read(head, 3);
    return std::filesystem::file_size(path) == Vela::kMaxBufferFileBytes + 1 &&
           std::vector<uint8_t>(head, head + 3) == hexBytes("03 55 AA");
}

// Every test starts with an empty data folder.
class ProfileFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dataFolder();
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(entry.path());
    }

    std::string folder;
    RecordingHost host;
};

} // namespace k3test
