#pragma once

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"

#include <cstdint>
#include <functional>
#include <memory>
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

// How a suite draws on its back end and reads the result back, for the
// cases below that need more than one picture or a clip.
struct Screen {
    int width = 0, height = 0;
    // An empty picture, for shapes; a picture of `pixels` (w x h, alpha).
    std::function<std::unique_ptr<KGraphic>()> pen;
    std::function<std::unique_ptr<KGraphic>(const std::vector<uint32_t>& pixels, int w, int h)> picture;
    // Starts drawing on a screen cleared to the opaque 0xAARRGGBB colour.
    std::function<void(uint32_t argb)> clear;
    // Ends the drawing: the screen as KImage words, width wide.
    std::function<std::vector<uint32_t>()> read;
    // Cuts drawing to [x1, x2) x [y1, y2), or to the whole screen again.
    std::function<void(bool enable, int x1, int y1, int x2, int y2)> clip;
    // A picture's texels (a render target's too), KImage words.
    std::function<bool(KGraphic& picture, std::vector<uint32_t>& pixels)> readPicture;
};

// Points, lines, quads and rectangles up to the screen's edges, a tinted
// and a faded blit, then a source wider than its picture in each wrap mode.
void expectShapesTintsFadesAndWraps(const Screen& screen);
// Targets nest: ending the inner one draws into the outer one again, which
// keeps what it had; the screen sees none of it until they are blitted.
void expectNestedTargets(const Screen& screen);
// A triangle of `batch` with a colour per corner is shaded between them and
// cut by an active clip rectangle.
void expectShadedAndClippedBatch(KBatch& batch, const Screen& screen);

} // namespace k3test
