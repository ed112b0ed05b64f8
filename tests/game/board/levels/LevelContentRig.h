#pragma once

#include "framework/media/MediaHost.h"
#include "framework/properties/VelaProperties.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace k3test {

// A fresh content root as the current folder, with files written below it.
class LevelContentFolder {
public:
    LevelContentFolder() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder.path());
        std::filesystem::create_directories("res/xml/levels");
    }
    ~LevelContentFolder() { std::filesystem::current_path(previous); }
    void Put(const std::string& name, const std::string& text) const { writeTextFile(folder.file(name), text); }
    const std::string& Path() const { return folder.path(); }

private:
    TempDir folder;
    std::filesystem::path previous;
};

// The application's string table, for the localized texts of tasks.
class StringTableHost : public Vela::MediaHost {
public:
    StringTableHost() { Vela::SetMediaHost(this); }
    ~StringTableHost() override { Vela::SetMediaHost(nullptr); }
    Vela::VelaProperties* GetStrings() override { return &strings; }
    void Set(const std::wstring& id, const std::wstring& text) { strings.SetString(id, text); }

private:
    Vela::VelaProperties strings;
};

// `rows` rows of `columns` open cells, as a level's passabilities element.
inline std::string OpenPassabilities(int columns = 64, int rows = 44)
{
    std::string text = "<passabilities columns=\"" + std::to_string(columns) + "\" rows=\"" + std::to_string(rows)
        + "\">";
    for (int i = 0; i < rows; i++)
        text += "<row tiles=\"" + std::string(static_cast<size_t>(columns), '1') + "\"/>";
    return text + "</passabilities>";
}

} // namespace k3test
