#include "engine/graphics/KGraphicGL.h"

#include "engine/window/KWindowGL.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

struct WindowPoint {
    float x, y;
};

// Drawing positions to window pixels under the matrices and viewport in use.
class WindowMapping {
public:
    WindowMapping()
    {
        GLfloat model[16], projection[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, model);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int column = 0; column < 4; column++)
            for (int row = 0; row < 4; row++) {
                float sum = 0.0f;
                for (int k = 0; k < 4; k++)
                    sum += projection[k * 4 + row] * model[column * 4 + k];
                both[column * 4 + row] = sum;
            }
    }

    WindowPoint operator()(float x, float y) const
    {
        const float cx = both[0] * x + both[4] * y + both[12];
        const float cy = both[1] * x + both[5] * y + both[13];
        const float cw = both[3] * x + both[7] * y + both[15];
        return { float(viewport[0]) + (cx / cw + 1.0f) * 0.5f * float(viewport[2]),
                 float(viewport[1]) + (cy / cw + 1.0f) * 0.5f * float(viewport[3]) };
    }

private:
    GLfloat both[16] = {};
    GLint viewport[4] = {};
};

bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// One window pixel a picture pixel, unturned: window = offset + scale * source.
struct PixelMap {
    float offsetX, scaleX, offsetY, scaleY;
};

// Any unturned mapping, magnified, reduced or mirrored: window = offset +
// scale * source.
bool axisAligned(const float* source, const GLfloat* positions, PixelMap& map)
{
    if (source[2] == source[0] || source[7] == source[1])
        return false;
    const WindowMapping toWindow;
    WindowPoint corner[4];
    for (int i = 0; i < 4; i++)
        corner[i] = toWindow(positions[2 * i], positions[2 * i + 1]);
    // Strip order: top left, top right, bottom left, bottom right.
    if (!near(corner[0].x, corner[2].x) || !near(corner[1].x, corner[3].x) || !near(corner[0].y, corner[1].y)
        || !near(corner[2].y, corner[3].y))
        return false;
    map.scaleX = (corner[1].x - corner[0].x) / (source[2] - source[0]);
    map.scaleY = (corner[2].y - corner[0].y) / (source[7] - source[1]);
    if (near(map.scaleX, 0.0f) || near(map.scaleY, 0.0f))
        return false;
    map.offsetX = corner[0].x - map.scaleX * source[0];
    map.offsetY = corner[0].y - map.scaleY * source[1];
    return true;
}

// A texel to a pixel, mirrored or not.
bool unitScale(float scaleX, float scaleY) { return near(std::fabs(scaleX), 1.0f) && near(std::fabs(scaleY), 1.0f); }

bool oneToOne(const float* source, const GLfloat* positions, PixelMap& map)
{
    return axisAligned(source, positions, map) && unitScale(map.scaleX, map.scaleY);
}

// Edges rounded alike, so that neighbouring rectangles neither overlap nor
// leave a gap between them.
int edge(float position) { return static_cast<int>(std::floor(position + 0.5f)); }

using Rect = KAlphaCoverage::Rect;

// Picture rectangles in window pixels (scissor coordinates).
std::vector<Rect> toWindow(const std::vector<Rect>& pictureRects, const PixelMap& map)
{
    std::vector<Rect> window;
    for (const Rect& r : pictureRects) {
        int x1 = edge(map.offsetX + map.scaleX * float(r.x1)), x2 = edge(map.offsetX + map.scaleX * float(r.x2));
        int y1 = edge(map.offsetY + map.scaleY * float(r.y1)), y2 = edge(map.offsetY + map.scaleY * float(r.y2));
        window.push_back(Rect { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) });
    }
    return window;
}

// Window rectangles cut to the scissor box when the scissor is on; empty
// ones dropped.
std::vector<Rect> clipToScissor(std::vector<Rect> rects)
{
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (Rect& r : rects)
            r = Rect { std::max(r.x1, box[0]), std::max(r.y1, box[1]), std::min(r.x2, box[0] + box[2]),
                       std::min(r.y2, box[1] + box[3]) };
    }
    std::erase_if(rects, [](const Rect& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; });
    return rects;
}

// Every window pixel the strip in the quad arrays can reach.
Rect stripBounds(const GLfloat* positions)
{
    const WindowMapping toWindowPixels;
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    for (int i = 0; i < 4; i++) {
        const WindowPoint p = toWindowPixels(positions[2 * i], positions[2 * i + 1]);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    const float limit = 1e8f;
    return Rect { int(std::floor(std::max(left, -limit))), int(std::floor(std::max(bottom, -limit))),
                  int(std::ceil(std::min(right, limit))), int(std::ceil(std::min(top, limit))) };
}

// The strip drawn once in each rectangle through the scissor, which is left
// as it was found.
void drawScissored(const std::vector<Rect>& pieces)
{
    const GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glEnable(GL_SCISSOR_TEST);
    for (const Rect& r : pieces) {
        glScissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
        KGLDrawState::instance().drawQuad();
    }
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissorOn)
        glDisable(GL_SCISSOR_TEST);
}

bool integral(float value) { return near(value, std::floor(value + 0.5f)); }

// Two lists of rectangles that do not overlap among themselves: where both
// lie, again without overlaps.
std::vector<Rect> commonPart(const std::vector<Rect>& a, const std::vector<Rect>& b)
{
    std::vector<Rect> common;
    for (const Rect& p : a)
        for (const Rect& q : b) {
            const Rect r { std::max(p.x1, q.x1), std::max(p.y1, q.y1), std::min(p.x2, q.x2), std::min(p.y2, q.y2) };
            if (r.x1 < r.x2 && r.y1 < r.y2)
                common.push_back(r);
        }
    return common;
}

std::vector<Rect> outsideOf(const std::vector<Rect>& drawn, const std::vector<Rect>& taken)
{
    KHiddenArea cut;
    cut.add(&cut, taken);
    return cut.visiblePart(drawn);
}

} // namespace

// An unturned rectangle of the picture: corners 1-2-3-4 clockwise.
bool KGraphicGL::unturnedRectangle(const float* source)
{
    return source[0] == source[6] && source[2] == source[4] && source[1] == source[3] && source[5] == source[7]
        && source[0] != source[2] && source[1] != source[7];
}

// Transparent pixels of an unturned rectangle leave the frame alone only
// when the source factor is their alpha and the destination keeps its own
// colour for alpha 0; a pixel shader may draw anything anywhere.
bool KGraphicGL::coverageApplies() const
{
    const KGLDrawState& state = KGLDrawState::instance();
    if (!coverage.known() || tileCount != 0 || !state.window || state.window->hasPixelShader())
        return false;
    return state.boundSource == GL_SRC_ALPHA
        && (state.boundDestination == GL_ONE_MINUS_SRC_ALPHA || state.boundDestination == GL_ONE);
}

// Where every filter tap of a window pixel stays within the margin of the
// block its centre falls in, so that the blocks tell what the pixel reads:
// on whole pixels one to one each centre lands on its texel; otherwise the
// taps lie at most a texel from the centre while no smaller mipmap level is
// read, but at the picture's border they may fall past it (on the
// texture's padding, or wrapped to the far side), so its outer texels are
// left out. False when nothing can be told.
bool KGraphicGL::tapsStayInBlocks(float scaleX, float scaleY, float offsetX, float offsetY, Rect& inside) const
{
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    inside = Rect { 0, 0, w, h };
    if (unitScale(scaleX, scaleY) && integral(offsetX) && integral(offsetY))
        return true;
    inside = Rect { 1, 1, w - 1, h - 1 };
    const GLint filter = currentFilter(0);
    const bool magnified = std::fabs(scaleX) >= 1.0f && std::fabs(scaleY) >= 1.0f;
    return filter == GL_LINEAR || filter == GL_NEAREST || magnified;
}

// Where the picture is opaque, blending by its alpha gives the picture: a
// processor-side driver need not read the frame under those pixels.
bool KGraphicGL::opaqueBlocksSkipBlending() const
{
    const KGLDrawState& state = KGLDrawState::instance();
    return tileCount == 0 && tint[3] >= 1.0f && state.window && !state.window->hasPixelShader()
        && state.boundSource == GL_SRC_ALPHA && state.boundDestination == GL_ONE_MINUS_SRC_ALPHA
        && !coverage.opaqueRectangles().empty() && glIsEnabled(GL_BLEND);
}

// Whatever the strip draws where a cover will be drawn is painted over, so
// any strip may leave the hidden area out, not only a picture's own blocks.
void KGraphicGL::drawStripOverCoverage(const float* source)
{
    const KGLDrawState& state = KGLDrawState::instance();
    const bool hiding = !state.hidden.empty() && state.targetCount == 0;
    PixelMap map {};
    Rect inside {};
    const bool aligned = unturnedRectangle(source) && axisAligned(source, state.quadPositions, map);
    std::vector<Rect> opaque;
    if (aligned && tapsStayInBlocks(map.scaleX, map.scaleY, map.offsetX, map.offsetY, inside)
        && opaqueBlocksSkipBlending())
        opaque = toWindow(commonPart(coverage.opaqueRectangles(), { inside }), map);
    std::vector<Rect> pieces;
    if (aligned && unitScale(map.scaleX, map.scaleY) && coverageApplies())
        pieces = toWindow(coverage.rectangles(), map);
    else if (hiding || !opaque.empty())
        pieces = { stripBounds(state.quadPositions) };
    else {
        KGLDrawState::instance().drawQuad();
        return;
    }
    if (hiding)
        pieces = state.hidden.visiblePart(pieces);
    pieces = clipToScissor(std::move(pieces));
    if (opaque.empty()) {
        drawScissored(pieces);
        return;
    }
    glDisable(GL_BLEND);
    drawScissored(commonPart(pieces, opaque));
    glEnable(GL_BLEND);
    drawScissored(outsideOf(pieces, opaque));
}

bool KGraphicGL::coverAhead(float x, float y)
{
    KGLDrawState& state = KGLDrawState::instance();
    if (!state.window || state.window->hasPixelShader() || state.targetCount != 0 || tileCount != 0
        || coverage.opaqueRectangles().empty())
        return false;
    // The strip the picture's whole blit sends: corners 1-2-3-4 of the
    // picture, positions in strip order with y flipped.
    const float w = width, h = height, top = state.flipHeight - y;
    const float source[8] = { 0.0f, 0.0f, w, 0.0f, w, h, 0.0f, h };
    const GLfloat positions[8] = { x, top, x + w, top, x, top - h, x + w, top - h };
    PixelMap map {};
    if (!oneToOne(source, positions, map) || !integral(map.offsetX) || !integral(map.offsetY))
        return false;
    state.hidden.add(this, clipToScissor(toWindow(coverage.opaqueRectangles(), map)));
    return true;
}
