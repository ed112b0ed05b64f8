/*
 * Keeps a temporary folder for its object's lifetime, and reads and writes whole files.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace k3test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "k3test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so root is set afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    root = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ignored);
}

std::string readTextFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace k3test
