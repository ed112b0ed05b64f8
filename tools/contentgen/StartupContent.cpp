#include "tools/contentgen/StartupContent.h"

#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Shapes.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- Pictures ----------------------------------------------------------------

struct Rgba {
    double r, g, b, a;
};

uint32_t pack(const Rgba& c)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// Paints `top` over `below` with the top colour's alpha scaled by coverage.
Rgba over(const Rgba& below, const Rgba& top, double coverage = 1.0)
{
    const double a = std::clamp(top.a / 255.0 * coverage, 0.0, 1.0);
    const double outA = a + below.a / 255.0 * (1 - a);
    if (outA <= 0)
        return { 0, 0, 0, 0 };
    auto mix = [&](double t, double b) { return (t * a + b * (below.a / 255.0) * (1 - a)) / outA; };
    return { mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), outA * 255.0 };
}

Rgba lerp(const Rgba& a, const Rgba& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

// The share of the pixel's 4 x 4 sample points inside the shape: soft edges
// without a rasteriser.
double coverage(const std::function<bool(double, double)>& inside, int x, int y)
{
    int hits = 0;
    for (int sy = 0; sy < 4; sy++)
        for (int sx = 0; sx < 4; sx++)
            hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
    return hits / 16.0;
}

bool inRoundedRect(double px, double py, double x, double y, double w, double h, double radius)
{
    const double cx = std::clamp(px, x + radius, x + w - radius);
    const double cy = std::clamp(py, y + radius, y + h - radius);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius && px >= x && px <= x + w && py >= y
           && py <= y + h;
}

bool inDisc(double px, double py, double cx, double cy, double radius)
{
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
}

// A picture built up layer by layer, then written once.
class Canvas {
public:
    Canvas(int width, int height, const Rgba& fill) : width(width), height(height), pixels(width * height, fill) {}

    // Pixels [x0, x1) x [y0, y1): a shape known to lie inside it leaves the
    // rest of the picture untouched, so only the box is sampled.
    struct Box {
        int x0, y0, x1, y1;
    };

    void paint(const std::function<bool(double, double)>& inside, const std::function<Rgba(int, int)>& colour,
               Box box = { 0, 0, 1 << 30, 1 << 30 })
    {
        for (int y = std::max(box.y0, 0); y < std::min(box.y1, height); y++)
            for (int x = std::max(box.x0, 0); x < std::min(box.x1, width); x++) {
                const double share = coverage(inside, x, y);
                if (share > 0)
                    at(x, y) = over(at(x, y), colour(x, y), share);
            }
    }
    void paint(const std::function<bool(double, double)>& inside, const Rgba& colour, Box box = { 0, 0, 1 << 30, 1 << 30 })
    {
        paint(inside, [&](int, int) { return colour; }, box);
    }
    // The polygon with an outline: a dozen fir trees on the loading screen
    // sampled over the whole picture were most of the generator's time.
    void paintOutlinedPolygon(const std::vector<std::pair<double, double>>& points, const Rgba& fill, const Rgba& edge,
                              double edgeWidth)
    {
        double x0 = points[0].first, y0 = points[0].second, x1 = x0, y1 = y0;
        for (const auto& [x, y] : points) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        const double margin = edgeWidth + 2;
        const Box box { static_cast<int>(std::floor(x0 - margin)), static_cast<int>(std::floor(y0 - margin)),
                        static_cast<int>(std::ceil(x1 + margin)), static_cast<int>(std::ceil(y1 + margin)) };
        paintOutlined(contentgen::PolygonShape(points), fill, edge, edgeWidth, box);
    }
    // The shape with an outline of the given width around it.
    void paintOutlined(const std::function<bool(double, double)>& inside, const Rgba& fill, const Rgba& edge,
                       double edgeWidth, Box box = { 0, 0, 1 << 30, 1 << 30 })
    {
        // The eight directions once, not for each of the picture's sample
        // points: their sines were most of the generator's time.
        std::vector<std::pair<double, double>> around;
        for (double a = 0; a < 2 * kPi; a += kPi / 4)
            around.emplace_back(std::cos(a) * edgeWidth, std::sin(a) * edgeWidth);
        paint(
            [&](double px, double py) {
                for (const auto& [dx, dy] : around)
                    if (inside(px + dx, py + dy))
                        return true;
                return inside(px, py);
            },
            edge, box);
        paint(inside, fill, box);
    }
    Rgba& at(int x, int y) { return pixels[y * width + x]; }

    bool write(const std::string& path) const
    {
        std::vector<uint32_t> packed(pixels.size());
        std::transform(pixels.begin(), pixels.end(), packed.begin(), pack);
        return writePngPixels(path, width, height, packed);
    }

    const int width;
    const int height;

private:
    std::vector<Rgba> pixels;
};

const Rgba kInk { palette::kInkDeep.r, palette::kInkDeep.g, palette::kInkDeep.b, 255 };
const Rgba kGold { palette::kGoldWarm.r, palette::kGoldWarm.g, palette::kGoldWarm.b, 255 };
const Rgba kStone { palette::kStonePale.r, palette::kStonePale.g, palette::kStonePale.b, 255 };
const Rgba kRoof { palette::kRoofScarlet.r, palette::kRoofScarlet.g, palette::kRoofScarlet.b, 255 };

// A castle of three towers standing on (baseX, baseY), `scale` pixels a unit.
void paintCastle(Canvas& canvas, double baseX, double baseY, double scale)
{
    auto box = [&](double x0, double y0, double x1, double y1) {
        return [=](double px, double py) {
            return px >= baseX + x0 * scale && px <= baseX + x1 * scale && py >= baseY - y1 * scale
                   && py <= baseY - y0 * scale;
        };
    };
    auto cone = [&](double x0, double x1, double y0, double top) {
        std::vector<std::pair<double, double>> points = { { baseX + x0 * scale, baseY - y0 * scale },
                                                          { baseX + x1 * scale, baseY - y0 * scale },
                                                          { baseX + (x0 + x1) / 2 * scale, baseY - top * scale } };
        return contentgen::PolygonShape(points);
    };
    // The wall with its battlements, the gate, then the towers and roofs.
    auto wall = [&](double px, double py) {
        if (box(-4, 0, 4, 3.2)(px, py))
            return true;
        const double local = (px - baseX) / scale + 4;
        return box(-4, 3.2, 4, 3.8)(px, py) && std::fmod(local, 1.0) < 0.55;
    };
    canvas.paintOutlined(wall, kStone, kInk, scale * 0.12);
    canvas.paint(
        [&](double px, double py) {
            return box(-0.8, 0, 0.8, 1.6)(px, py) || inDisc(px, py, baseX, baseY - 1.6 * scale, 0.8 * scale);
        },
        Rgba { 70, 48, 30, 255 });
    for (double tower : { -4.0, 4.0 }) {
        canvas.paintOutlined(box(tower - 1, 0, tower + 1, 5), kStone, kInk, scale * 0.12);
        canvas.paintOutlined(cone(tower - 1.4, tower + 1.4, 5, 7.6), kRoof, kInk, scale * 0.12);
    }
    canvas.paintOutlined(box(-1.3, 3, 1.3, 6.6), kStone, kInk, scale * 0.12);
    canvas.paintOutlined(cone(-1.7, 1.7, 6.6, 9.6), kRoof, kInk, scale * 0.12);
    // A banner on the keep.
    canvas.paint(box(-0.05, 9.4, 0.05, 10.8), kInk);
    canvas.paint(
        [&](double px, double py) {
            std::vector<std::pair<double, double>> flag = { { baseX, baseY - 10.8 * scale },
                                                            { baseX + 1.4 * scale, baseY - 10.45 * scale },
                                                            { baseX, baseY - 10.1 * scale } };
            return contentgen::InPolygon(flag, px, py);
        },
        kGold);
    for (double window : { -4.0, 0.0, 4.0 })
        canvas.paint(box(window - 0.25, window == 0 ? 4.6 : 3.6, window + 0.25, window == 0 ? 5.4 : 4.4),
                     Rgba { 40, 30, 24, 255 });
}

// The game's emblem: a wooden plaque with a gold rim carrying the castle.
bool writeEmblem(const std::string& path, int width, int height)
{
    Canvas canvas(width, height, { 0, 0, 0, 0 });
    const double rim = height * 0.05;
    canvas.paint([&](double px, double py) { return inRoundedRect(px, py, 2, 6, width - 4, height - 8, height * 0.18); },
                 Rgba { 0, 0, 0, 90 }); // shadow
    canvas.paint([&](double px, double py) { return inRoundedRect(px, py, 0, 0, width - 6, height - 8, height * 0.18); },
                 kInk);
    canvas.paint([&](double px, double py) { return inRoundedRect(px, py, 2, 2, width - 10, height - 12, height * 0.16); },
                 [&](int, int y) { return lerp(Rgba { 255, 214, 96, 255 }, Rgba { 190, 128, 36, 255 }, y / double(height)); });
    canvas.paint(
        [&](double px, double py) {
            return inRoundedRect(px, py, 2 + rim, 2 + rim, width - 10 - 2 * rim, height - 12 - 2 * rim, height * 0.12);
        },
        [&](int x, int y) {
            // Wood: vertical shading with a faint grain.
            const double grain = 0.5 + 0.5 * std::sin(y * 0.35 + std::sin(x * 0.03) * 3);
            return lerp(Rgba { 120, 76, 40, 255 }, Rgba { 96, 58, 30, 255 }, grain * 0.6 + y / double(height) * 0.4);
        });
    paintCastle(canvas, (width - 6) / 2.0, height * 0.84, height * 0.065);
    return canvas.write(path);
}

// The first splash picture: a night-blue card with a gold sunrise over two
// peaks, the mark of the people who made the game.
bool writeSplashMark(const std::string& path)
{
    const int width = 360;
    const int height = 240;
    Canvas canvas(width, height, { 0, 0, 0, 0 });
    canvas.paint([&](double px, double py) { return inRoundedRect(px, py, 0, 0, width, height, 28); },
                 [&](int, int y) { return lerp(Rgba { 24, 34, 74, 255 }, Rgba { 10, 14, 34, 255 }, y / double(height)); });
    const double cx = width / 2.0;
    const double horizon = height * 0.68;
    for (int ray = 0; ray < 9; ray++) {
        const double angle = kPi + (ray + 0.5) * kPi / 9;
        canvas.paint(
            [&](double px, double py) {
                const double a = std::atan2(py - horizon, px - cx);
                const double r = std::hypot(px - cx, py - horizon);
                return py < horizon && r > 62 && r < 104 && std::abs(std::remainder(a - angle, 2 * kPi)) < 0.07;
            },
            kGold);
    }
    canvas.paint([&](double px, double py) { return py < horizon && inDisc(px, py, cx, horizon, 52); },
                 [&](int, int y) { return lerp(Rgba { 255, 226, 120, 255 }, kGold, (horizon - y) / -52.0 + 1); });
    std::vector<std::pair<double, double>> peaks = { { 40, horizon + 40 }, { 130, horizon - 30 }, { 170, horizon + 8 },
                                                     { 228, horizon - 56 }, { 320, horizon + 40 } };
    canvas.paintOutlined([&](double px, double py) { return contentgen::InPolygon(peaks, px, py) && py < horizon + 40; },
                         Rgba { 52, 70, 120, 255 }, Rgba { 242, 190, 60, 255 }, 2);
    canvas.paint([&](double px, double py) { return py > horizon + 38 && py < horizon + 42 && px > 40 && px < 320; },
                 kGold);
    return canvas.write(path);
}

// The loading screen's backdrop: evening sky, sun, two rows of hills with
// fir trees, the earth band below, and the groove the progress bar fills.
bool writeLoadingBackdrop(const std::string& path)
{
    const int width = 1024;
    const int height = 768;
    Canvas canvas(width, height, { 0, 0, 0, 255 });
    canvas.paint([](double, double) { return true; },
                 [&](int, int y) { return lerp(Rgba { 36, 62, 128, 255 }, Rgba { 246, 196, 140, 255 }, y / 560.0); });
    canvas.paint([](double px, double py) { return inDisc(px, py, 790, 300, 150); },
                 [](int x, int y) {
                     const double r = std::hypot(x - 790.0, y - 300.0) / 150.0;
                     return Rgba { 255, 230, 160, 120 * (1 - r) * (1 - r) };
                 });
    canvas.paint([](double px, double py) { return inDisc(px, py, 790, 300, 56); }, Rgba { 255, 232, 150, 255 });
    auto far = [](double x) { return 470 + 34 * std::sin(x / 140.0) + 16 * std::sin(x / 47.0 + 2); };
    auto near = [](double x) { return 580 + 26 * std::sin(x / 95.0 + 1) + 10 * std::sin(x / 31.0); };
    canvas.paint([&](double px, double py) { return py > far(px); }, Rgba { 84, 112, 110, 255 });
    canvas.paint([&](double px, double py) { return py > near(px); },
                 [&](int, int y) { return lerp(Rgba { 76, 142, 62, 255 }, Rgba { 46, 96, 40, 255 }, (y - 560) / 120.0); });
    for (int tree = 0; tree < 14; tree++) {
        const double x = 30 + tree * 73 + 21 * std::sin(tree * 2.3);
        const double base = near(x) + 6;
        const double h = 46 + 14 * std::sin(tree * 1.7);
        std::vector<std::pair<double, double>> fir = { { x - h * 0.3, base }, { x + h * 0.3, base }, { x, base - h } };
        canvas.paintOutlinedPolygon(fir, Rgba { 34, 82, 44, 255 }, Rgba { 20, 44, 26, 255 }, 1.5);
    }
    canvas.paint([](double, double py) { return py > 672; },
                 [](int, int y) { return lerp(Rgba { 92, 66, 40, 255 }, Rgba { 52, 36, 22, 255 }, (y - 672) / 96.0); });
    canvas.paint([](double, double py) { return py > 670 && py < 674; }, Rgba { 40, 28, 18, 255 });
    // The groove under the bar (the bar draws only its filled part).
    canvas.paint([](double px, double py) { return inRoundedRect(px, py, 259, 698, 506, 54, 14); }, kInk);
    canvas.paint([](double px, double py) { return inRoundedRect(px, py, 263, 702, 498, 46, 11); },
                 [](int, int y) { return lerp(Rgba { 30, 22, 16, 255 }, Rgba { 70, 52, 36, 255 }, (y - 702) / 46.0); });
    return canvas.write(path);
}

// The progress bar: row 0 the empty groove, row 1 the gold fill, 502 x 50
// each.
bool writeLoadingBar(const std::string& path)
{
    const int width = 502;
    const int row = 50;
    Canvas canvas(width, row * 2, { 0, 0, 0, 0 });
    canvas.paint([&](double px, double py) { return inRoundedRect(px, py, 1, 1, width - 2, row - 2, 12); },
                 Rgba { 40, 30, 22, 255 });
    canvas.paint([&](double px, double py) { return inRoundedRect(px, py, 4, row + 4, width - 8, row - 8, 10); },
                 [&](int x, int y) {
                     const double t = (y - row - 4) / double(row - 8);
                     const Rgba gold = lerp(Rgba { 255, 226, 120, 255 }, Rgba { 206, 132, 30, 255 }, t);
                     // A faint diagonal stripe so the fill reads as moving material.
                     return ((x + y) / 14) % 2 ? gold : lerp(gold, Rgba { 255, 240, 190, 255 }, 0.18);
                 });
    return canvas.write(path);
}

// The game draws its pointer picture centred one pixel up and left of the
// mouse, so the spot that clicks lies at (25, 25) of a 48 x 48 picture: the
// arrow's tip there, the hourglass's waist there.
constexpr int kCursorSide = 48;
constexpr double kHotSpot = 25;

// Points drawn around (0, 0), moved to the hot spot.
std::vector<std::pair<double, double>> atHotSpot(std::vector<std::pair<double, double>> points)
{
    for (auto& [x, y] : points) {
        x += kHotSpot;
        y += kHotSpot;
    }
    return points;
}

// The pointer: a white arrow with a dark edge.
bool writeCursor(const std::string& path)
{
    Canvas canvas(kCursorSide, kCursorSide, { 0, 0, 0, 0 });
    const auto arrow = atHotSpot({ { 0, 0 }, { 0, 20 }, { 5, 15.5 }, { 8.5, 23.5 }, { 12, 22 }, { 8.5, 14.5 }, { 14.5, 14.5 } });
    canvas.paintOutlinedPolygon(arrow, Rgba { 255, 248, 230, 255 }, kInk, 1.3);
    return canvas.write(path);
}

// The busy pointer: a gold hourglass with sand running.
bool writeBusyCursor(const std::string& path)
{
    Canvas canvas(kCursorSide, kCursorSide, { 0, 0, 0, 0 });
    const auto glass = atHotSpot({ { -9, -13 }, { 9, -13 }, { 1.5, 0 }, { 9, 13 }, { -9, 13 }, { -1.5, 0 } });
    canvas.paintOutlinedPolygon(glass, Rgba { 220, 236, 250, 255 }, kInk, 1.3);
    const auto sandTop = atHotSpot({ { -5, -8 }, { 5, -8 }, { 0, -1 } });
    const auto sandBottom = atHotSpot({ { 0, 5 }, { 7, 12 }, { -7, 12 } });
    canvas.paint([&](double px, double py) { return contentgen::InPolygon(sandTop, px, py) || contentgen::InPolygon(sandBottom, px, py); },
                 kGold);
    canvas.paint([](double px, double py) { return std::abs(px - kHotSpot) < 0.5 && py > kHotSpot - 1 && py < kHotSpot + 6; },
                 kGold);
    canvas.paint([](double px, double py) {
        const double dx = px - kHotSpot, dy = py - kHotSpot;
        return (dy < -12 || dy > 12) && std::abs(dx) < 11 && std::abs(dy) < 15;
    }, Rgba { 120, 76, 40, 255 });
    return canvas.write(path);
}

// --- Music -------------------------------------------------------------------

constexpr int kRate = 22050;

// One note of a voice: the step in the track's scale (from its root), its
// start and its length in beats.
struct Note {
    int step;
    double start;
    double beats;
};

struct Track {
    double bpm;
    double rootHz;
    std::vector<int> scale; // semitones of the scale's steps
    std::vector<Note> melody;
    std::vector<Note> bass;
    bool drums;
    double beats;
};

double pitch(const Track& track, int step)
{
    const int size = static_cast<int>(track.scale.size());
    const int octave = step >= 0 ? step / size : -((-step + size - 1) / size);
    const int index = step - octave * size;
    return track.rootHz * std::pow(2.0, octave + track.scale[index] / 12.0);
}

// A soft plucked tone: a few harmonics under a quick attack and a long decay.
void addPluck(std::vector<double>& out, double hz, size_t from, double seconds, double loudness)
{
    const size_t count = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < count && from + i < out.size(); i++) {
        const double t = i / double(kRate);
        const double envelope = std::min(1.0, t / 0.01) * std::exp(-t * 3.2) * std::min(1.0, (seconds - t) / 0.05);
        const double wave = std::sin(2 * kPi * hz * t) + 0.35 * std::sin(4 * kPi * hz * t)
                            + 0.12 * std::sin(6 * kPi * hz * t);
        out[from + i] += loudness * envelope * wave;
    }
}

// A round bass: the fundamental with a touch of its octave.
void addBass(std::vector<double>& out, double hz, size_t from, double seconds, double loudness)
{
    const size_t count = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < count && from + i < out.size(); i++) {
        const double t = i / double(kRate);
        const double envelope = std::min(1.0, t / 0.02) * std::exp(-t * 1.5) * std::min(1.0, (seconds - t) / 0.06);
        out[from + i] += loudness * envelope * (std::sin(2 * kPi * hz * t) + 0.2 * std::sin(4 * kPi * hz * t));
    }
}

// A kick (falling sine) on strong beats and a soft noise tick between.
void addDrum(std::vector<double>& out, size_t from, bool kick, uint32_t& noise)
{
    const size_t count = static_cast<size_t>(0.18 * kRate);
    for (size_t i = 0; i < count && from + i < out.size(); i++) {
        const double t = i / double(kRate);
        noise = noise * 1664525u + 1013904223u;
        const double white = (noise >> 8) / double(1u << 24) * 2 - 1;
        out[from + i] += kick ? 0.5 * std::exp(-t * 22) * std::sin(2 * kPi * (48 + 90 * std::exp(-t * 30)) * t)
                              : 0.07 * std::exp(-t * 60) * white;
    }
}

std::vector<double> render(const Track& track)
{
    const double beatSeconds = 60.0 / track.bpm;
    std::vector<double> out(static_cast<size_t>(track.beats * beatSeconds * kRate), 0.0);
    for (const Note& note : track.melody)
        addPluck(out, pitch(track, note.step), static_cast<size_t>(note.start * beatSeconds * kRate),
                 note.beats * beatSeconds, 0.32);
    for (const Note& note : track.bass)
        addBass(out, pitch(track, note.step) / 2, static_cast<size_t>(note.start * beatSeconds * kRate),
                note.beats * beatSeconds, 0.30);
    uint32_t noise = 12345;
    for (int beat = 0; track.drums && beat < static_cast<int>(track.beats * 2); beat++)
        addDrum(out, static_cast<size_t>(beat * beatSeconds / 2 * kRate), beat % 4 == 0, noise);
    // The ends meet without a click when the track loops.
    const size_t fade = kRate / 50;
    for (size_t i = 0; i < fade && i < out.size(); i++) {
        out[i] *= i / double(fade);
        out[out.size() - 1 - i] *= i / double(fade);
    }
    double peak = 1e-9;
    for (double sample : out)
        peak = std::max(peak, std::abs(sample));
    for (double& sample : out)
        sample = sample / peak * 0.7;
    return out;
}

const std::vector<int> kPentatonic = { 0, 2, 4, 7, 9 };
const std::vector<int> kMinorPentatonic = { 0, 3, 5, 7, 10 };

// The menu theme: calm, a slow melody over a two-chord bass, no drums.
Track menuTheme()
{
    Track track { 84, 262, kPentatonic, {}, {}, false, 16 };
    const int line[] = { 4, 5, 7, 5, 4, 2, 4, -1, 2, 4, 5, 4, 2, 0, 1, 0 };
    for (int i = 0; i < 16; i++)
        if (line[i] >= 0)
            track.melody.push_back({ line[i], double(i), 1.0 });
    for (int bar = 0; bar < 4; bar++)
        track.bass.push_back({ bar % 2 ? -2 : 0, bar * 4.0, 4.0 });
    return track;
}

// A level theme: a melody walking the scale from a seed, bass on each half
// bar, light drums.
Track levelTheme(int number)
{
    static const double roots[] = { 220, 247, 196, 233, 208, 262, 185 };
    static const double tempos[] = { 104, 112, 96, 120, 100, 108, 116 };
    Track track { tempos[number], roots[number], number % 2 ? kMinorPentatonic : kPentatonic, {}, {}, true, 16 };
    uint32_t seed = 2654435761u * static_cast<uint32_t>(number + 1);
    int step = 5;
    for (double beat = 0; beat < track.beats; beat += 0.5) {
        seed = seed * 1103515245u + 12345u;
        const int move = static_cast<int>((seed >> 16) % 5) - 2;
        step = std::clamp(step + move, 2, 9);
        if ((seed >> 24) % 4 != 0)
            track.melody.push_back({ step, beat, 0.5 });
    }
    const int progression[] = { 0, 3, 2, 0 };
    for (int half = 0; half < 8; half++)
        track.bass.push_back({ progression[(half / 2) % 4], half * 2.0, 2.0 });
    return track;
}

} // namespace

bool writeStartupPictures(const std::string& root)
{
    bool done = true;
    done &= writeSplashMark(root + "images/splash_mark.png");
    done &= writeEmblem(root + "images/splash_emblem.png", 420, 220);
    done &= writeEmblem(root + "images/loading_logo.png", 420, 220);
    done &= writeLoadingBackdrop(root + "images/loading_bg.png");
    done &= writeLoadingBar(root + "images/loading_bar_loading.png");
    done &= writeCursor(root + "images/cursor.png");
    done &= writeBusyCursor(root + "images/cursor_busy.png");
    return done;
}

bool writeMusic(const std::string& root)
{
    bool done = true;
    done &= writeOgg(root + "music/menu.ogg", render(menuTheme()));
    for (int number = 0; number < 7; number++) {
        char name[32];
        std::snprintf(name, sizeof name, "music/game%02d.ogg", number);
        done &= writeOgg(root + name, render(levelTheme(number)));
    }
    return done;
}
