#pragma once

// What every benchmark does with its command line and its environment
// before it measures anything: a bad argument or an unknown K3_SIMD ends
// the run with a message that says which and what was expected (exit
// status 64), rather than a measurement of something else or an abort; the
// vector width the software device draws with is printed, since a figure
// means little without it.

#include "platform/d3d/SoftSimdWidth.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace k3bench {

constexpr int kBadArgument = 64;

[[noreturn]] inline void RefuseArgument(const char* program, const std::string& message, const char* usage)
{
    std::fprintf(stderr, "%s: %s\nusage: %s %s\n", std::filesystem::path(program).filename().c_str(),
                 message.c_str(), std::filesystem::path(program).filename().c_str(), usage);
    std::exit(kBadArgument);
}

// A whole number from `least` up, or the run is refused.
inline int CountArgument(const char* program, const char* text, int least, const char* what, const char* usage)
{
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value < least)
        RefuseArgument(program,
                       std::string(what) + " must be a whole number from " + std::to_string(least) + ", not \"" +
                           text + "\"",
                       usage);
    return value;
}

// Makes the folder the current one, or refuses the run (a folder that does
// not exist, or a flag given where the folder belongs).
inline void EnterFolderArgument(const char* program, const char* folder, const char* what, const char* usage)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        RefuseArgument(program, std::string(what) + " \"" + folder + "\" is not a folder", usage);
    std::filesystem::current_path(folder, error);
    if (error)
        RefuseArgument(program, std::string("cannot enter ") + folder + ": " + error.message(), usage);
}

// Refuses a K3_SIMD that names no width; otherwise prints the width the
// device draws with.
inline void PrintSimdWidth(const char* program)
{
    using platform::d3d::SoftSimdWidth;
    bool valid = true;
    SoftSimdWidth::requested(&valid);
    if (!valid)
        RefuseArgument(program,
                       std::string("K3_SIMD=") + std::getenv("K3_SIMD") + " names no vector width (sse2, avx2, avx512)",
                       "(K3_SIMD unset, or one of sse2, avx2, avx512)");
    std::printf("SIMD width: %s (processor: %s; K3_SIMD narrows it)\n", SoftSimdWidth::name(SoftSimdWidth::chosen()),
                SoftSimdWidth::name(SoftSimdWidth::processor()));
}

} // namespace k3bench
