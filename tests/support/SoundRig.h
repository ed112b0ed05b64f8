#pragma once

#include "platform/sound/SoundMixer.h"
#include "tests/support/MediaFileRig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace k3test {

// Sound tests drive the mixer themselves: cursors move only when a test
// pulls mixed frames, so what is heard is exactly what is read.
class ManualMixerTest : public ::testing::Test {
protected:
    // Content is read relative to the current folder: the test works in its own.
    void SetUp() override
    {
        platform::testing::driveMixerManually(true);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        platform::testing::driveMixerManually(false);
    }

    // Writes a content file and returns its content name.
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        writeBinaryFile(folder.file(name), bytes);
        return name;
    }

    static std::vector<int16_t> pull(uint32_t frames)
    {
        std::vector<int16_t> output(frames * 2);
        platform::testing::mixFrames(output.data(), frames);
        return output;
    }

    // The engine's volume for a table entry, as a linear factor.
    static double gain(int hundredthsOfDecibel) { return std::pow(10.0, hundredthsOfDecibel / 2000.0); }

    TempDir folder;
    std::filesystem::path previous;
};

// The samples vorbisfile decodes from an Ogg Vorbis file (interleaved).
std::vector<int16_t> decodeVorbis(const std::vector<uint8_t>& file, int* channels = nullptr);

} // namespace k3test
