// k3_fuzz_seeds <pgf|theora> <folder>: writes small valid files of the
// kind into the folder, made by the same encoders as the tests' fixtures,
// so that a target's corpus starts from inputs its decoder takes whole and
// does not depend on which fixtures a test run happened to reach.
#include "tests/support/MediaFileRig.h"
#include "tests/support/PgfFileRig.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Colours that differ from pixel to pixel, so every wavelet band has work.
std::vector<uint32_t> pattern(int32_t width, int32_t height, bool alpha)
{
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < uint32_t(width * height); i++)
        words.push_back((i * 0x0B1D2Fu & 0xFFFFFFu) | (alpha ? (i * 41u & 0xFFu) << 24 : 0xFF000000u));
    return words;
}

void pictures(const std::filesystem::path& folder)
{
    k3test::writeBinaryFile((folder / "rgb.pgf").string(), k3test::libpgfFile(8, 6, pattern(8, 6, false), false));
    k3test::writeBinaryFile((folder / "rgba.pgf").string(), k3test::libpgfFile(5, 3, pattern(5, 3, true), true));
}

void movies(const std::filesystem::path& folder)
{
    k3test::MovieRecipe silent;
    silent.width = 16;
    silent.height = 16;
    silent.frames = { { 40, 100, 160 }, { 200, 120, 90 } };
    k3test::writeBinaryFile((folder / "silent.ogv").string(), k3test::encodeMovie(silent));
    k3test::MovieRecipe sound = silent;
    sound.frames.push_back({ 120, 128, 128 });
    sound.sound = k3test::makeTone(6615, 1, 22050, 440.0, 8000.0);
    k3test::writeBinaryFile((folder / "sound.ogv").string(), k3test::encodeMovie(sound));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "pgf") != 0 && std::strcmp(argv[1], "theora") != 0)) {
        std::fprintf(stderr, "usage: k3_fuzz_seeds <pgf|theora> <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    if (std::strcmp(argv[1], "pgf") == 0)
        pictures(folder);
    else
        movies(folder);
    return 0;
}
