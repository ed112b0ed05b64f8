#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SprayParticles {

struct FloatRange {
    float low = 0.0f;
    float high = 0.0f;
};

// A sprite picture made at load time (the file holds only its recipe).
struct TextureDescription {
    std::string name;
    uint32_t size = 0;            // width and height, pixels
    std::string shape;            // one of SpriteGenerator's shapes
    std::vector<uint8_t> pixels;  // size x size x 4 bytes, red, green, blue, alpha
};

enum class BlendKind { Alpha, Additive };

// One emitter as read from a file; every value already range-checked.
struct EmitterDescription {
    std::string name;
    int texture = 0;              // index into EffectDescription::textures
    BlendKind blend = BlendKind::Alpha;
    float rate = 0.0f;            // particles per second while emitting
    uint32_t burst = 0;           // particles at the first emitting move
    float duration = 0.0f;        // seconds of emission; 0 = as long as asked
    uint32_t max = 0;             // live particles at most
    FloatRange life;              // seconds
    FloatRange speed;             // pixels per second
    float direction = 0.0f;       // degrees, 0 = +x, 90 = +y (down the screen)
    float spread = 360.0f;        // degrees, the whole cone around direction
    float gravityX = 0.0f;        // pixels per second squared
    float gravityY = 0.0f;
    float drag = 0.0f;            // share of the speed lost per second
    float area = 0.0f;            // particles start within this radius, pixels
    FloatRange size{ 8.0f, 8.0f };      // start -> end, pixels
    FloatRange turn{ 0.0f, 360.0f };    // start angle, degrees; flames stand upright
    FloatRange spin;              // degrees per second
    uint32_t colourStart = 0xFFFFFFFFu; // 0xAARRGGBB
    uint32_t colourEnd = 0xFFFFFFFFu;
};

struct EffectDescription {
    std::vector<TextureDescription> textures;
    std::vector<EmitterDescription> emitters;
};

} // namespace SprayParticles
