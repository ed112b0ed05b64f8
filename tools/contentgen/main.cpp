// Draws the program's content and writes it under the content folder given
// (normally res/), group by group (--list names them, --only makes some): a
// few small pictures, a short tone, the weather and the window icon here, the
// rest from the painters beside this file. The output depends on nothing but
// these sources, so running it again gives the same bytes.

#include "engine/image/KImage.h"
#include "tools/contentgen/AnimalContent.h"
#include "tools/contentgen/BoardContent.h"
#include "tools/contentgen/BoulderHeap.h"
#include "tools/contentgen/BuildingContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/CueContent.h"
#include "tools/contentgen/FieldItemsContent.h"
#include "tools/genargs/GeneratorArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tools/contentgen/BuildingKindsContent.h"
#include "tools/contentgen/CompanionContent.h"
#include "tools/contentgen/ComicsContent.h"
#include "tools/contentgen/HudContent.h"
#include "tools/contentgen/LevelKindsContent.h"
#include "tools/contentgen/TutorialContent.h"
#include "tools/contentgen/WinterContent.h"
// Episode 3, the desert.
#include "tools/contentgen/DesertComicsContent.h"
#include "tools/contentgen/DesertContent.h"
#include "tools/contentgen/MeadowTutorialContent.h"
#include "tools/contentgen/MapContent.h"
#include "tools/contentgen/MenuContent.h"
#include "tools/contentgen/MountainComicsContent.h"
#include "tools/contentgen/MountainContent.h"
#include "tools/contentgen/PassageContent.h"
#include "tools/contentgen/SettlementContent.h"
#include "tools/contentgen/StartRibbonContent.h"
#include "tools/contentgen/StartupContent.h"
#include "tools/contentgen/WorkerContent.h"
#include "tools/contentgen/TransportContent.h"
#include "tools/contentgen/ValleyContent.h"

namespace {

uint32_t rgba(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16
        | static_cast<uint32_t>(a) << 24;
}

// A quarter-second 16-bit mono tone at 22050 Hz, faded in and out.
bool writeTone(const std::string& path)
{
    constexpr uint32_t rate = 22050;
    constexpr uint32_t samples = rate / 4;
    std::vector<double> values;
    for (uint32_t i = 0; i < samples; i++) {
        double envelope = std::sin(3.14159265358979 * i / samples);
        values.push_back(0.4 * envelope * std::sin(2.0 * 3.14159265358979 * 660.0 * i / rate));
    }
    return writeWav(path, values);
}


// A disc of colour `inside` with a darker rim, on transparency.
uint32_t disc(int x, int y, double cx, double cy, double radius, uint32_t inside, uint32_t rim)
{
    double r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return r < radius - 1.5 ? inside : r < radius ? rim : rgba(0, 0, 0, 0);
}

// A house-like block: walls, a roof triangle and a door, in the colours given.
uint32_t building(int x, int y, int width, int height, uint32_t wall, uint32_t roof)
{
    int roofHeight = height * 2 / 5;
    if (y < roofHeight) {
        int half = (width / 2) * y / roofHeight;
        return std::abs(x - width / 2) <= half ? roof : rgba(0, 0, 0, 0);
    }
    bool door = std::abs(x - width / 2) < width / 8 && y > height * 3 / 4;
    bool edge = x < 2 || x >= width - 2 || y >= height - 2;
    return door ? rgba(70, 40, 20, 255) : edge ? rgba(60, 45, 30, 255) : wall;
}

// Large soft patches of two greens, and a closed border of rock one cell
// (16 pixels) wide, as the levels' passabilities close it.
uint32_t meadow(int x, int y)
{
    bool rock = x < 16 || y < 16 || x >= 1008 || y >= 688;
    bool patch = ((x / 96) + (y / 64)) % 3 == 0;
    return rock ? rgba(110, 100, 90, 255) : patch ? rgba(96, 160, 72, 255) : rgba(110, 176, 80, 255);
}

// The first levels' pictures: a meadow backdrop the size of the board, the
// items of the first episode and a tutorial picture.
bool writeLevelPictures(const std::string& root)
{
    bool done = true;
    done &= writeImage(root + "images/meadow.png", K_IMAGE_PNG, 1024, 704, meadow);
    // The same with the pond of level 2: cells of columns 44-56, rows 30-36.
    done &= writeImage(root + "images/meadow_pond.png", K_IMAGE_PNG, 1024, 704, [](int x, int y) {
        bool pond = x >= 44 * 16 && x < 57 * 16 && y >= 30 * 16 && y < 37 * 16;
        return pond ? rgba(50, 100, 170, 255) : meadow(x, y);
    });
    // The castle, houses, trees, stones and berries in each episode's dress.
    for (const contentgen::EpisodeDress* dress : { &contentgen::kMeadowDress, &contentgen::kWinterDress,
                                                   &contentgen::kDesertDress, &contentgen::kMountainDress }) {
        done &= writeSettlementContent(root, *dress);
        done &= writeFieldItems(root, *dress);
    }
    done &= writeImage(root + "images/farm.png", K_IMAGE_PNG, 48, 32,
                       [](int x, int y) { return building(x, y, 48, 32, rgba(200, 160, 90, 255), rgba(200, 180, 60, 255)); });
    // Boulders that block a road: three big dark ones, heavier than the
    // stones one gathers, filling their two cells by two.
    done &= writeImage(root + "images/rocks.png", K_IMAGE_PNG, 32, 32, [](int x, int y) {
        static const contentgen::Boulder pile[] = { { 16, 11, 11, 9, 138 }, { 8.5, 20, 8, 7, 120 },
                                                    { 23, 20.5, 8.5, 7.5, 128 } };
        return contentgen::BoulderHeapPixel(x, y, pile, std::size(pile), { 16.5, 27, 15, 4, 0 });
    });
    done &= writeImage(root + "images/tutorial_roads.png", K_IMAGE_PNG, 128, 96, [](int x, int y) {
        // A road from a castle block to a tree disc.
        bool road = std::abs(y - 60) < 6 && x > 20 && x < 108;
        uint32_t tree = disc(x, y, 108.5, 48.5, 14.0, rgba(40, 120, 40, 255), rgba(20, 70, 20, 255));
        bool castle = x >= 6 && x < 34 && y >= 36 && y < 72;
        return castle ? rgba(170, 170, 180, 255) : tree >> 24 ? tree : road ? rgba(190, 160, 110, 255)
                                                                               : rgba(110, 176, 80, 255);
    });
    return done;
}


// A seeded generator for the noise of the weather sounds, so the bytes never
// change between runs.
struct Noise {
    uint32_t state = 12345;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

std::vector<double> noiseLoop(double smooth, double loudness, int swells, double crackle)
{
    constexpr int count = 44100;
    Noise noise;
    std::vector<double> samples(count);
    double low = 0;
    for (int i = 0; i < count; i++) {
        low = smooth * low + (1 - smooth) * noise.next();
        const double swell = 0.75 + 0.25 * std::sin(2 * 3.14159265358979 * swells * i / count);
        const double drop = noise.next() > 1 - crackle ? 0.5 * noise.next() : 0.0;
        samples[size_t(i)] = loudness * swell * low + drop;
    }
    return samples;
}

// A soft round spot: alpha falls from the centre to the radius.
uint32_t softSpot(double x, double y, double radius, int r, int g, int b, int alpha)
{
    const double d = std::sqrt(x * x + y * y) / radius;
    return d >= 1 ? rgba(0, 0, 0, 0) : rgba(r, g, b, static_cast<int>(alpha * (1 - d * d)));
}

// The weather's particles, the bonus comets' heads (five rows: acceleration,
// clock, and three more kinds) and the rain and sand-storm loops.
bool writeWeatherContent(const std::string& root)
{
    bool done = true;
    // A streak along x, brightest at its head on the right: the weather
    // turns it into the direction of the fall.
    done &= writeImage(root + "images/sh_raindrop.png", K_IMAGE_PNG, 20, 4, [](int x, int y) {
        const int alpha = (y == 0 || y == 3) ? x * 5 : x * 12;
        return rgba(200, 220, 255, std::min(alpha, 230));
    });
    done &= writeImage(root + "images/sh_snowflake.png", K_IMAGE_PNG, 12, 12, [](int x, int y) {
        const double dx = x - 5.5, dy = y - 5.5;
        const bool arm = std::abs(dx) < 0.6 || std::abs(dy) < 0.6 || std::abs(std::abs(dx) - std::abs(dy)) < 0.8;
        const uint32_t spot = softSpot(dx, dy, 6, 255, 255, 255, 255);
        return arm && (spot >> 24) ? rgba(255, 255, 255, 255) : spot;
    });
    done &= writeImage(root + "images/sh_sand.png", K_IMAGE_PNG, 6, 6,
                       [](int x, int y) { return softSpot(x - 2.5, y - 2.5, 3.2, 200, 170, 110, 240); });
    done &= writeImage(root + "images/sh_volcano.png", K_IMAGE_PNG, 10, 10,
                       [](int x, int y) { return softSpot(x - 4.5, y - 4.5, 5, 70, 62, 58, 230); });
    done &= writeImage(root + "images/sh_cloud.png", K_IMAGE_PNG, 128, 64, [](int x, int y) {
        // Three overlapping puffs; the strongest one decides the alpha.
        const double puffs[3][3] = { { 40, 38, 26 }, { 70, 28, 30 }, { 96, 40, 24 } };
        int alpha = 0;
        for (const auto& puff : puffs)
            alpha = std::max(alpha, static_cast<int>(softSpot(x - puff[0], y - puff[1], puff[2], 0, 0, 0, 150) >> 24));
        return rgba(245, 245, 250, alpha);
    });
    done &= writeWav(root + "sounds/rain.wav", noiseLoop(0.35, 0.35, 4, 0.004));
    done &= writeWav(root + "sounds/sandstorm.wav", noiseLoop(0.93, 0.9, 2, 0.0));
    return done;
}

// A board tile: a green checker.
bool writeTile(const std::string& root)
{
    return writeImage(root + "images/tile.png", K_IMAGE_PNG, 32, 32, [](int x, int y) {
        return ((x / 8 + y / 8) % 2) ? rgba(60, 150, 60, 255) : rgba(80, 180, 80, 255);
    });
}

// The window icon (the program's icon 160): a gold disc on transparency.
bool writeIcon(const std::string& root)
{
    return writeImage(root + "icons/160.bmp", K_IMAGE_BMP, 32, 32, [](int x, int y) {
        double dx = x - 15.5;
        double dy = y - 15.5;
        double r = std::sqrt(dx * dx + dy * dy);
        return r < 12 ? rgba(250, 190, 40, 255) : r < 14 ? rgba(140, 80, 20, 255) : rgba(0, 0, 0, 0);
    });
}

struct Group {
    const char* name;
    bool (*write)(const std::string& root);
};

// Each group writes files of its own, so any of them can be made alone.
const Group kGroups[] = {
    { "tile", writeTile },
    { "level-pictures", writeLevelPictures },
    { "board", writeBoardContent },
    { "click", [](const std::string& root) { return writeTone(root + "sounds/click.wav"); } },
    { "hud", writeHudContent },
    { "start-ribbon", writeStartRibbonContent },
    { "buildings", writeBuildingContent },
    { "weather", writeWeatherContent },
    { "building-kinds", writeBuildingKindsContent },
    { "menu", writeMenuContent },
    { "startup", writeStartupPictures },
    { "music", writeMusic },
    { "workers", writeWorkerContent },
    { "transport", writeTransportContent },
    { "passages", writePassageContent },
    { "animals", writeAnimalContent },
    { "companions", writeCompanionContent },
    { "map", writeMapContent },
    { "comics", writeComicsContent },
    { "valley", writeValleyContent },
    { "cues", writeCueContent },
    { "level-kinds", writeLevelKindsContent },
    { "tutorial", writeTutorialContent },
    { "winter", writeWinterContent },
    { "desert", writeDesertContent },
    { "mountain", writeMountainContent },
    { "mountain-comics", writeMountainComicsContent },
    { "meadow-tutorial", writeMeadowTutorialContent },
    { "desert-comics", writeDesertComicsContent },
    { "icon", writeIcon },
};

} // namespace

int main(int argc, char** argv)
{
    GeneratorArgs args;
    if (!args.Parse(argc, argv, false))
        return 2;
    std::vector<std::string> names;
    for (const Group& group : kGroups)
        names.emplace_back(group.name);
    if (const auto answered = args.ListOrRefuse(names))
        return *answered;
    const std::string root = args.folder + "/";
    bool done = true;
    for (const Group& group : kGroups)
        if (args.Wants(group.name))
            done &= group.write(root);
    if (!done) {
        std::fprintf(stderr, "k3_contentgen: could not write the content under %s\n", root.c_str());
        return 1;
    }
    return 0;
}
