#pragma once

#include <filesystem>

namespace k3test {

// Content paths are relative to the content root: while this lives, the
// current folder is the source tree, so a test reads the shipped files
// where they are; the folder it had comes back when it goes.
class AtSourceRoot {
public:
    AtSourceRoot();
    ~AtSourceRoot();
    AtSourceRoot(const AtSourceRoot&) = delete;
    AtSourceRoot& operator=(const AtSourceRoot&) = delete;

private:
    std::filesystem::path previous;
};

} // namespace k3test
