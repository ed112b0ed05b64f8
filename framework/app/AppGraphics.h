#pragma once

#include "framework/media/VelaTriVertex.h"

#include <string>

namespace Vela {

class VelaImage;

// What the application object draws with: the frame's drawing context and
// the debug display's (which carries the debug font).
class AppGraphics {
public:
    virtual ~AppGraphics() = default;

    // A new frame: the window's clip and transforms were reset since the
    // last draw (called before the frame's first PrepareDraw).
    virtual void BeginFrame() {}
    // The frame's drawing is over: a render-to-target the drawing left open
    // is ended, so that what the application draws over the frame (the
    // cursor) reaches the screen.
    virtual void EndFrame() {}
    // Makes this context's target the device's current render target.
    virtual void PrepareDraw() = 0;
    virtual void FillRect(int x, int y, int width, int height, int red, int green, int blue, int alpha) = 0;
    // White text wrapped inside the box.
    virtual void DrawWrappedText(int x, int y, int width, int height, const std::wstring& text) = 0;
    // One line, with its inline colour codes ("^RRGGBB^") applied.
    virtual void DrawColoredString(const std::wstring& text, int x, int y) = 0;
    // Width of a text in the context's font, colour codes not counted.
    virtual int TextWidth(const std::wstring& text) = 0;
    virtual int LineHeight() = 0;
    // The particle device draws its quads with these: the blend of the
    // following draws (0 additive, 1 normal) and triangleCount textured
    // triangles of three vertices each. A context without pictures ignores
    // both.
    virtual void SetDrawMode(int) {}
    virtual void DrawTexturedTriangles(VelaImage*, const VelaTriVertex*, int) {}
};

} // namespace Vela
