#include "platform/particles/SpriteGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SprayParticles {

namespace {

constexpr std::array<std::string_view, 6> kShapes = { "glow", "disc", "ring", "spark", "puff", "flame" };

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A fixed lumpy outline so smoke puffs are not perfect circles; the same on
// every run.
float PuffRadius(float angle)
{
    return 0.78f + 0.10f * std::sin(3.0f * angle + 0.5f) + 0.07f * std::sin(5.0f * angle + 1.3f)
         + 0.05f * std::sin(7.0f * angle + 2.1f);
}

// A tongue of fire: a round base drawn up to a point at the top, densest
// low down, so a particle rising without spin licks upwards instead of
// showing as a ball. dy runs from -1 at the top to 1 at the bottom.
float FlameCoverage(float dx, float dy)
{
    constexpr float kBaseY = 0.4f, kBaseRadius = 0.55f;
    float halfWidth = kBaseRadius * std::pow(std::max(0.0f, (dy + 1.0f) / (kBaseY + 1.0f)), 1.6f);
    if (dy > kBaseY)
        halfWidth = std::sqrt(std::max(0.0f, kBaseRadius * kBaseRadius - (dy - kBaseY) * (dy - kBaseY)));
    if (halfWidth <= 0.01f)
        return 0.0f;
    // The upper part sways to one side, as a flame licks in a draught.
    const float sway = 0.16f * std::pow(std::max(0.0f, kBaseY - dy) / (kBaseY + 1.0f), 2.0f);
    const float across = 1.0f - Smooth(0.45f, 1.0f, std::fabs(dx - sway) / halfWidth);
    return across * (0.4f + 0.6f * Smooth(-1.0f, 0.35f, dy));
}

} // namespace

bool SpriteGenerator::IsShape(std::string_view shape)
{
    return std::find(kShapes.begin(), kShapes.end(), shape) != kShapes.end();
}

float SpriteGenerator::Coverage(std::string_view shape, float dx, float dy)
{
    const float r = std::sqrt(dx * dx + dy * dy);
    if (shape == "glow")
        return std::pow(std::max(0.0f, 1.0f - r), 2.0f);
    if (shape == "disc")
        return 1.0f - Smooth(0.85f, 1.0f, r);
    if (shape == "ring")
        return Smooth(0.45f, 0.65f, r) * (1.0f - Smooth(0.8f, 1.0f, r));
    if (shape == "spark") {
        const float core = std::pow(std::max(0.0f, 1.0f - r), 3.0f);
        const float rays = std::max(0.0f, 1.0f - std::min(std::fabs(dx), std::fabs(dy)) * 8.0f) * (1.0f - r);
        return std::min(1.0f, core + std::max(0.0f, rays));
    }
    if (shape == "flame")
        return FlameCoverage(dx, dy);
    const float edge = PuffRadius(std::atan2(dy, dx));
    return (1.0f - Smooth(edge * 0.4f, edge, r)) * 0.9f;
}

std::vector<uint8_t> SpriteGenerator::Make(std::string_view shape, uint32_t size)
{
    std::vector<uint8_t> pixels(size_t{ size } * size * 4, 0xFF);
    const float half = static_cast<float>(size) * 0.5f;
    for (uint32_t y = 0; y < size; y++) {
        for (uint32_t x = 0; x < size; x++) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float a = std::clamp(Coverage(shape, dx, dy), 0.0f, 1.0f);
            pixels[(size_t{ y } * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    return pixels;
}

} // namespace SprayParticles
