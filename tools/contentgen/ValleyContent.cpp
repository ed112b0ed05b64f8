// The valley's pictures and sounds: the meadow with its stream and paths,
// the four sculptures in their twelve stages (ValleySculpture), the places, the well, the
// bridge, the chalice, the totem, the herald's board and the screen's
// frame. Painted from shape tests only, with dark outlines so they read on
// the grass; every run gives the same bytes.

#include "tools/contentgen/ValleyContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/ValleySculpture.h"

#include "engine/image/KImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr uint32_t kClear = 0;

uint32_t rgba(double r, double g, double b, double a = 255)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

double distance(double x, double y, double cx, double cy) { return std::hypot(x - cx, y - cy); }

bool inEllipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool inRect(double x, double y, double left, double top, double right, double bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

// A shape test painted with a one-pixel dark rim where the shape ends.
uint32_t outlined(const std::function<bool(double, double)>& inside, double x, double y, uint32_t fill)
{
    if (!inside(x, y))
        return kClear;
    const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
    return rim ? rgba(40, 28, 18) : fill;
}

// --- The meadow -------------------------------------------------------------

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The stream runs from the top right down to the bottom, under the bridge
// at (680, 420).
double streamCentre(double y) { return 680 + 40 * std::sin((y - 420) / 90.0) - (y - 420) * 0.05; }

// The paths join the castle, the houses, the well and the bridge.
double pathDistance(double x, double y)
{
    const double main = std::abs(y - (440 + 30 * std::sin(x / 160.0)));
    const double up = x > 96 && x < 980 ? std::abs(y - 272) + std::max(0.0, std::abs(x - 540) - 440) : 1e9;
    const double cross = std::abs(x - (300 + 0.25 * (y - 300))) + (y < 272 || y > 640 ? 1e9 : 0);
    return std::min({main, up, cross});
}

uint32_t meadowPixel(int px, int py)
{
    const double x = px, y = py;
    // Far hills behind the sculptures, then the grass.
    const double hill = 150 + 24 * std::sin(x / 70.0) + 14 * std::sin(x / 23.0 + 1.0);
    const double grain = 0.93 + 0.07 * std::sin(x * 0.37 + y * 0.11) * std::sin(y * 0.29 - x * 0.07);
    uint32_t colour;
    if (y < hill)
        colour = rgba((92 + y * 0.2) * grain, (150 + y * 0.1) * grain, 88 * grain);
    else
        colour = rgba((104 + 0.04 * y) * grain, (170 - 0.03 * y) * grain, 70 * grain);
    // The stream springs from a small pond below the hills.
    if (inEllipse(x, y, streamCentre(300), 300, 40, 18))
        return inEllipse(x, y, streamCentre(300), 300, 37, 15) ? rgba(70, 140, 200) : rgba(90, 80, 60);
    const double fromStream = std::abs(x - streamCentre(y));
    if (y > 300 && fromStream < 22) {
        const double wave = 0.9 + 0.1 * std::sin(y * 0.2 + x * 0.1);
        return fromStream > 19 ? rgba(90, 80, 60) : rgba(70 * wave, 140 * wave, 200 * wave);
    }
    const double path = pathDistance(x, y);
    if (path < 10)
        return path > 8.5 ? rgba(150, 120, 80) : rgba(196 * grain, 168 * grain, 118 * grain);
    // Flowers: a few bright dots on a fixed lattice.
    const int cellX = px / 37, cellY = py / 29;
    const int fx = cellX * 37 + (cellX * 17 + cellY * 11) % 30, fy = cellY * 29 + (cellX * 7 + cellY * 13) % 22;
    if (y > hill + 10 && distance(x, y, fx, fy) < 1.8)
        return (cellX + cellY) % 3 == 0 ? rgba(245, 240, 120) : rgba(240, 150, 190);
    return colour;
}

// --- Items ----------------------------------------------------------------------

// An empty plot: four stakes and a rope around trodden earth, 48 x 40.
uint32_t placePixel(int px, int py)
{
    const double x = px + 0.5, y = py + 0.5;
    const bool stake = (std::abs(x - 6) < 2 || std::abs(x - 42) < 2) && ((y > 6 && y < 18) || (y > 24 && y < 38));
    if (stake)
        return rgba(110, 74, 40);
    if ((std::abs(y - 9) < 1 || std::abs(y - 28) < 1) && x > 6 && x < 42)
        return rgba(230, 220, 190);
    if (inRect(x, y, 8, 12, 40, 34))
        return rgba(160, 128, 86, 200);
    return kClear;
}

// A stone well with a little roof, 40 x 48.
uint32_t wellPixel(int px, int py)
{
    const double x = px + 0.5, y = py + 0.5;
    auto roof = [](double u, double v) { return v > 2 && v < 16 && std::abs(u - 20) < (v - 2) * 1.4 + 2; };
    if (uint32_t p = outlined(roof, x, y, rgba(170, 60, 40)); p != kClear)
        return p;
    if ((std::abs(x - 7) < 2 || std::abs(x - 33) < 2) && y >= 16 && y < 30)
        return rgba(110, 74, 40);
    auto wall = [](double u, double v) { return inRect(u, v, 4, 28, 36, 46); };
    if (uint32_t p = outlined(wall, x, y, rgba(150, 150, 150)); p != kClear)
        return static_cast<int>(y) % 6 == 0 ? rgba(110, 110, 110) : p;
    return kClear;
}

// The bridge: cel 0 bare posts over the stream, cel 1 built with planks and
// rails, cel 2 broken; 96 x 40 each.
uint32_t bridgePixel(int px, int py)
{
    const int cel = px / 96;
    const double x = px % 96 + 0.5, y = py + 0.5;
    const bool post = (std::abs(x - 10) < 3 || std::abs(x - 86) < 3 || std::abs(x - 48) < 3) && y > 14 && y < 38;
    if (post)
        return rgba(96, 64, 36);
    if (cel == 0)
        return kClear;
    const bool plank = y > 18 && y < 28 && x > 4 && x < 92 && !(cel == 2 && x > 40 && x < 60);
    if (plank)
        return static_cast<int>(x) % 8 == 0 ? rgba(120, 82, 44) : rgba(176, 128, 74);
    const bool rail = std::abs(y - 12) < 1.5 && x > 8 && x < 88 && !(cel == 2 && x > 36 && x < 62);
    return rail ? rgba(110, 74, 40) : kClear;
}

// A golden chalice on a stone block, 40 x 56.
uint32_t chalicePixel(int px, int py)
{
    const double x = px + 0.5, y = py + 0.5;
    auto cup = [](double u, double v) {
        return (v > 4 && v < 24 && std::abs(u - 20) < 12 - (v - 4) * 0.25) || (v >= 24 && v < 32 && std::abs(u - 20) < 3)
            || (v >= 32 && v < 36 && std::abs(u - 20) < 9);
    };
    if (uint32_t p = outlined(cup, x, y, rgba(240, 196, 60)); p != kClear)
        return std::abs(x - 14) < 2 && y < 20 ? rgba(255, 245, 190) : p;
    auto block = [](double u, double v) { return inRect(u, v, 6, 36, 34, 54); };
    return outlined(block, x, y, rgba(150, 146, 136));
}

// A carved totem pole with faces and spread wings, 56 x 96.
uint32_t totemPixel(int px, int py)
{
    const double x = px + 0.5, y = py + 0.5;
    auto pole = [](double u, double v) {
        return inRect(u, v, 16, 8, 40, 94) || (v > 14 && v < 26 && std::abs(u - 28) < 27 - (v - 14));
    };
    uint32_t p = outlined(pole, x, y, rgba(150, 96, 54));
    if (p == kClear || p == rgba(40, 28, 18))
        return p;
    const int band = static_cast<int>(y - 8) / 22;
    const uint32_t paint[4] = {rgba(200, 60, 40), rgba(60, 120, 180), rgba(230, 190, 60), rgba(60, 150, 80)};
    const double local = std::fmod(y - 8, 22.0);
    if ((std::abs(x - 23) < 2 || std::abs(x - 33) < 2) && std::abs(local - 8) < 2)
        return rgba(250, 250, 240); // eyes
    if (std::abs(local - 15) < 1.5 && std::abs(x - 28) < 6)
        return rgba(60, 30, 20); // mouth
    return local < 3 ? paint[band % 4] : p;
}

// The herald's board: a post with a banner-topped notice board, 56 x 72.
uint32_t heraldPixel(int px, int py)
{
    const double x = px + 0.5, y = py + 0.5;
    if (std::abs(x - 28) < 3 && y > 40 && y < 72)
        return rgba(100, 66, 36);
    auto board = [](double u, double v) { return inRect(u, v, 4, 14, 52, 44); };
    if (uint32_t p = outlined(board, x, y, rgba(226, 206, 160)); p != kClear)
        return (static_cast<int>(y) % 6 == 2 && x > 10 && x < 46 && y > 20 && y < 40) ? rgba(90, 60, 40) : p;
    auto banner = [](double u, double v) { return v > 2 && v < 14 && u > 10 && u < 46 && !(v > 8 && std::abs(u - 28) < (v - 8)); };
    return outlined(banner, x, y, rgba(190, 40, 40));
}

// --- The screen's frame ---------------------------------------------------------

// A carved wooden strip: darker edges and a row of pegs.
uint32_t stripPixel(int px, int py, int height)
{
    const double x = px + 0.5, y = py + 0.5;
    const double grain = 0.9 + 0.1 * std::sin(y * 0.9 + std::sin(x * 0.05) * 3);
    if (y < 3 || y > height - 3)
        return rgba(70, 44, 24);
    if (distance(std::fmod(x, 64.0), y, 32, height / 2.0) < 4)
        return rgba(200, 160, 90);
    return rgba(140 * grain, 92 * grain, 52 * grain);
}

// --- Sounds ---------------------------------------------------------------------

std::vector<double> tone(const std::vector<double>& notes, double noteSeconds, double level)
{
    constexpr double rate = 22050;
    std::vector<double> out;
    for (double freq : notes) {
        const int count = static_cast<int>(rate * noteSeconds);
        for (int i = 0; i < count; i++) {
            const double t = i / rate;
            const double env = std::min(1.0, t * 60) * std::exp(-t * 5);
            out.push_back(level * env * (std::sin(2 * kPi * freq * t) + 0.3 * std::sin(4 * kPi * freq * t)));
        }
    }
    return out;
}

// Stone knocks: short noisy clicks with a low body.
std::vector<double> knocks()
{
    constexpr double rate = 22050;
    std::vector<double> out;
    uint32_t noise = 12345;
    for (int hit = 0; hit < 2; hit++)
        for (int i = 0; i < static_cast<int>(rate * 0.18); i++) {
            noise = noise * 1664525u + 1013904223u;
            const double t = i / rate;
            const double n = ((noise >> 8) & 0xffff) / 32768.0 - 1.0;
            out.push_back(std::exp(-t * 40) * (0.5 * n + 0.5 * std::sin(2 * kPi * 180 * t)));
        }
    return out;
}

// Meadow air for the loop: soft wind with a bird's chirp now and then.
std::vector<double> meadowAir()
{
    constexpr double rate = 22050;
    std::vector<double> out;
    double smooth = 0;
    uint32_t noise = 777;
    const int count = static_cast<int>(rate * 2.0);
    for (int i = 0; i < count; i++) {
        noise = noise * 1664525u + 1013904223u;
        smooth += 0.02 * ((((noise >> 8) & 0xffff) / 32768.0 - 1.0) - smooth);
        const double t = i / rate;
        const double chirpAt = std::fmod(t, 0.9);
        const double chirp = chirpAt < 0.08 ? 0.15 * std::sin(2 * kPi * (2600 + 6000 * chirpAt) * chirpAt) : 0;
        // Faded at both ends so the loop has no click.
        const double edge = std::min(1.0, std::min(t, 2.0 - t) * 20);
        out.push_back(edge * (0.6 * smooth + chirp));
    }
    return out;
}

} // namespace

bool writeValleyContent(const std::string& root)
{
    const std::string images = root + "images/";
    const std::string sounds = root + "sounds/";
    bool done = writeImage(images + "valley_bg.png", K_IMAGE_PNG, kWidth, kHeight, meadowPixel);
    for (int episode = 0; episode < 4; episode++)
        done &= writeImage(images + "valley_sculpture_" + std::to_string(episode + 1) + ".png", K_IMAGE_PNG,
                           valley::kCelW * valley::kCels, valley::kCelH,
                           [episode](int x, int y) { return valley::SculpturePixel(episode, x, y); });
    done &= writeImage(images + "valley_place.png", K_IMAGE_PNG, 48, 40, placePixel);
    done &= writeImage(images + "valley_well.png", K_IMAGE_PNG, 40, 48, wellPixel);
    done &= writeImage(images + "valley_bridge.png", K_IMAGE_PNG, 96 * 3, 40, bridgePixel);
    done &= writeImage(images + "valley_chalice.png", K_IMAGE_PNG, 40, 56, chalicePixel);
    done &= writeImage(images + "valley_totem.png", K_IMAGE_PNG, 56, 96, totemPixel);
    done &= writeImage(images + "valley_herald.png", K_IMAGE_PNG, 56, 72, heraldPixel);
    done &= writeImage(images + "valley_under_top.png", K_IMAGE_PNG, kWidth, 54,
                       [](int x, int y) { return stripPixel(x, y, 54); });
    done &= writeImage(images + "valley_under_bottom.png", K_IMAGE_PNG, kWidth, 60,
                       [](int x, int y) { return stripPixel(x, y, 60); });
    done &= writeWav(sounds + "valley_hack_stones.wav", knocks());
    done &= writeWav(sounds + "valley_s_part.wav", tone({784, 1047}, 0.18, 0.4));
    done &= writeWav(sounds + "valley_s_final.wav", tone({523, 659, 784, 1047}, 0.2, 0.45));
    done &= writeWav(sounds + "valley_item_new.wav", tone({587, 880}, 0.15, 0.4));
    done &= writeWav(sounds + "valley_happy.wav", tone({880, 1175}, 0.12, 0.35));
    done &= writeWav(sounds + "valley_fon.wav", meadowAir());
    return done;
}
