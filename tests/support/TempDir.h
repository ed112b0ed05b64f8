#pragma once

#include <string>

namespace k3test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    std::string file(const std::string& name) const { return root + "/" + name; }

private:
    std::string root;
};

std::string readTextFile(const std::string& path);
void writeTextFile(const std::string& path, const std::string& text);

} // namespace k3test
