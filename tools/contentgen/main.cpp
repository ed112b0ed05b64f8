// Draws the program's first content and writes it under the content folder
// given (normally res/): a few small pictures through the engine's image
// encoders, a short tone as a WAV file and the window icon. The output
// depends on nothing but this file, so running it again gives the same bytes.

#include "engine/image/KImage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

uint32_t rgba(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16
        | static_cast<uint32_t>(a) << 24;
}

bool writeFile(const std::string& path, const uint8_t* bytes, size_t count)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes, 1, count, file) == count;
    return std::fclose(file) == 0 && written;
}

// One picture, each pixel from the painter, encoded in the format given.
bool writeImage(const std::string& path, int32_t format, int width, int height,
                const std::function<uint32_t(int, int)>& paint)
{
    auto* pixels = new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[y * width + x] = paint(x, y);
    KImage image;
    image.setImage(width, height, true, pixels);
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    bool done = image.encodeImage(format, bytes, count, 100) && writeFile(path, bytes, count);
    delete[] bytes;
    return done;
}

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A quarter-second 16-bit mono tone at 22050 Hz, faded in and out.
bool writeTone(const std::string& path)
{
    constexpr uint32_t rate = 22050;
    constexpr uint32_t samples = rate / 4;
    std::vector<uint8_t> out;
    out.insert(out.end(), { 'R', 'I', 'F', 'F' });
    putLe(out, 36 + samples * 2, 4);
    out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, 1, 2); // mono
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.insert(out.end(), { 'd', 'a', 't', 'a' });
    putLe(out, samples * 2, 4);
    for (uint32_t i = 0; i < samples; i++) {
        double envelope = std::sin(3.14159265358979 * i / samples);
        double value = 0.4 * envelope * std::sin(2.0 * 3.14159265358979 * 660.0 * i / rate);
        putLe(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767.0))), 2);
    }
    return writeFile(path, out.data(), out.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: k3_contentgen <content folder>\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    for (const char* folder : { "images", "sounds", "icons" })
        std::filesystem::create_directories(root + folder);

    bool done = true;
    // The loading screen's backdrop: a vertical blue gradient.
    done &= writeImage(root + "images/loading_back.png", K_IMAGE_PNG, 64, 48,
                       [](int, int y) { return rgba(20, 40 + y * 2, 120 + y * 2, 255); });
    // The progress bar: a light rounded strip with a transparent margin.
    done &= writeImage(root + "images/loading_bar.png", K_IMAGE_PNG, 32, 8, [](int x, int y) {
        bool inside = y > 0 && y < 7 && x > 0 && x < 31 && !((x == 1 || x == 30) && (y == 1 || y == 6));
        return inside ? rgba(240, 200, 60, 255) : rgba(0, 0, 0, 0);
    });
    // The logo: a small white diamond with a dark edge.
    done &= writeImage(root + "images/logo.png", K_IMAGE_PNG, 16, 16, [](int x, int y) {
        int distance = std::abs(x - 7) + std::abs(y - 7);
        return distance < 6 ? rgba(255, 255, 255, 255) : distance < 8 ? rgba(30, 30, 30, 255) : rgba(0, 0, 0, 0);
    });
    // A board tile: a green checker.
    done &= writeImage(root + "images/tile.png", K_IMAGE_PNG, 32, 32, [](int x, int y) {
        return ((x / 8 + y / 8) % 2) ? rgba(60, 150, 60, 255) : rgba(80, 180, 80, 255);
    });
    done &= writeTone(root + "sounds/click.wav");
    // The window icon (the program's icon 160): a gold disc on transparency.
    done &= writeImage(root + "icons/160.bmp", K_IMAGE_BMP, 32, 32, [](int x, int y) {
        double dx = x - 15.5;
        double dy = y - 15.5;
        double r = std::sqrt(dx * dx + dy * dy);
        return r < 12 ? rgba(250, 190, 40, 255) : r < 14 ? rgba(140, 80, 20, 255) : rgba(0, 0, 0, 0);
    });
    if (!done) {
        std::fprintf(stderr, "k3_contentgen: could not write the content under %s\n", root.c_str());
        return 1;
    }
    return 0;
}
