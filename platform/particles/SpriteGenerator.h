#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace SprayParticles {

// The sprite shapes an effect file may ask for, drawn white with the shape in
// the alpha channel so the particle colour tints them.
class SpriteGenerator {
public:
    static bool IsShape(std::string_view shape);
    // size x size pixels, red, green, blue, alpha; shape must be IsShape.
    static std::vector<uint8_t> Make(std::string_view shape, uint32_t size);

private:
    static float Coverage(std::string_view shape, float dx, float dy);
};

} // namespace SprayParticles
