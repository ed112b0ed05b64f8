#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace k3test {

// The game's content in a temporary folder whose texts a test may change:
// res/xml is copied, the pictures, sounds and the rest are the shipped ones.
class TextTablesCopy {
public:
    TextTablesCopy()
    {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(K3_SOURCE_ROOT) / "res";
        const fs::path res = fs::path(folder.path()) / "res";
        fs::create_directories(res);
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            if (entry.path().filename() == "xml")
                fs::copy(entry.path(), res / "xml", fs::copy_options::recursive);
            else
                fs::create_symlink(entry.path(), res / entry.path().filename());
        }
    }

    const std::string& path() const { return folder.path(); }
    std::string file(const std::string& name) const { return folder.file(name); }
    // Replaces the first find in a file of the copy; false when it is not there.
    bool Replace(const std::string& name, const std::string& find, const std::string& replace) const
    {
        std::string text = readTextFile(file(name));
        const size_t at = text.find(find);
        if (at == std::string::npos)
            return false;
        writeTextFile(file(name), text.replace(at, find.size(), replace));
        return true;
    }

    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

private:
    TempDir folder;
};

} // namespace k3test
