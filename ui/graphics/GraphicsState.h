#pragma once

#include "engine/window/KMatrix.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/DrawMode.h"
#include "ui/graphics/Rect.h"

#include <cstdint>
#include <deque>

namespace Vela {

class VelaFont;
class VelaImage;

// The drawing state of a context, copied as a whole by PushState/PopState.
class GraphicsState {
public:
    GraphicsState() = default;
    GraphicsState(const GraphicsState&) = default;
    GraphicsState& operator=(const GraphicsState&) = default;
    virtual ~GraphicsState() = default;

    // The image bound as render target; null for the screen.
    VelaImage* destImage = nullptr;
    // What lines, rectangles and polygons draw through: the destination
    // image, or the context's own empty screen image. Never null while the
    // context lives.
    VelaImage* targetImage = nullptr;
    // Added to every coordinate given to a draw.
    float translateX = 0;
    float translateY = 0;
    // In target pixels, translation already applied.
    Rect clipRect;
    Color color;
    VelaFont* font = nullptr; // not owned
    int32_t drawMode = kDrawModeNormal;
    bool tintImages = false;  // image draws multiplied by the colour
    bool colorCodes = false;  // WriteString reads "^RRGGBB^" codes
    bool linearFilter = true;
    // Off: text is drawn as given, neither colour codes nor "|IMG|"
    // references read (for text from outside, such as player names).
    bool markup = true;
    // 4 x 4 device matrices; the back is the top, empty means identity.
    std::deque<KMatrix> deviceMatrices;
};

} // namespace Vela
