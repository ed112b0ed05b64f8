// libFuzzer target for the movie player: the input is opened as an Ogg Theora
// movie (with its frame index), and frames are read while the decoder thread
// works through it, for a short while at most. Content paths are relative:
// the target works in the process's temporary folder (TMPDIR), where the
// file goes after each input.
#include "engine/video/KVideo.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace {
std::string scratchFile()
{
    return "k3-fuzz-theora-" + std::to_string(getpid()) + ".ogv";
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::error_code error;
    std::filesystem::current_path(std::filesystem::temp_directory_path(error), error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchFile();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    {
        KVideo video;
        if (video.openVideo(path.c_str(), true, nullptr, nullptr, false, true)) {
            for (int i = 0; i < 20 && !video.isAtEnd(); i++) {
                video.readFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    std::error_code error;
    std::filesystem::remove(path, error);
    return 0;
}
