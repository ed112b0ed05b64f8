#pragma once

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace k3test {

// What a blit should leave at screen (x, y): a source pixel (x, y in the
// picture), or -1 for the untouched black background.
using Expectation = std::function<std::pair<int, int>(int x, int y)>;

// Every pixel of a screenWidth-wide screen as expected; a few misses are named.
void expectScreen(const std::vector<uint32_t>& screen, int screenWidth, int screenHeight,
                  const std::vector<uint32_t>& picture, int pictureW, const Expectation& expected);

std::pair<int, int> inRect(int x, int y, int x1, int y1, int x2, int y2,
                           const std::function<std::pair<int, int>()>& f);

// The blit kinds, each drawing the 64 x 32 numbered picture on a black
// screen, with what each leaves.
struct BlitCase {
    const char* what;
    std::function<void(KGraphic&)> draw;
    Expectation expected;
};
std::vector<BlitCase> blitCases();
// Blits of an 800 x 600 numbered picture (tiled where the back end tiles)
// across its tile corner at (511, 421)..(512, 512) onto a 256 x 192 screen.
std::vector<BlitCase> largePictureCases();

// Each blend mode of `pen`: a rectangle of (1.0, 0.5, 0.25) at alpha 0.5
// over a screen cleared to (0.2, 0.4, 0.6) leaves what the mode's factors
// say at (5, 5), within rounding. `clear` takes an opaque 0xAARRGGBB
// colour; `probe` reads the screen's (5, 5) as a KImage word.
void expectAlphaModes(KGraphic& pen, const std::function<void(uint32_t argb)>& clear,
                      const std::function<uint32_t()>& probe);

// A 16 x 8 sprite, red left half and green right half.
std::vector<uint32_t> halvesSprite();
// The halves sprite of `sprite` drawn by `batch` at (100, 100) scaled,
// flipped and turned, each on a screen `clear` made black: `screen` ends the
// frame and reads it back (KImage words, screenWidth wide).
void expectSpriteGeometry(KBatch& batch, KGraphic& sprite, const std::function<void()>& clear,
                          const std::function<std::vector<uint32_t>()>& screen, int screenWidth);

} // namespace k3test
