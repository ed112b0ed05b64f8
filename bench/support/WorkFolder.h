#pragma once

// A folder that exists for a benchmark's files: the system's temporary
// folder (TMPDIR, else /tmp) where it is there, else the current one. The
// standard library's temporary folder throws when TMPDIR names a folder
// that does not exist.

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace k3bench {

inline std::filesystem::path WorkFolder()
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (!error)
        return temporary;
    if (std::filesystem::is_directory("/tmp", error))
        return "/tmp";
    return std::filesystem::current_path();
}

// A name in the work folder of this process alone: benchmarks run side by
// side must not read back each other's frames.
inline std::filesystem::path ProcessWorkPath(const std::string& stem, const std::string& extension = "")
{
    return WorkFolder() / (stem + "-" + std::to_string(getpid()) + extension);
}

} // namespace k3bench
