#include "engine/graphics/KGraphicGL.h"

#include "engine/window/KWindowGL.h"

#include <algorithm>
#include <cmath>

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

bool oneToOne(const float* source, const GLfloat* positions, PixelMap& map)
{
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
    if (!near(std::fabs(map.scaleX), 1.0f) || !near(std::fabs(map.scaleY), 1.0f))
        return false;
    map.offsetX = corner[0].x - map.scaleX * source[0];
    map.offsetY = corner[0].y - map.scaleY * source[1];
    return true;
}

// Edges rounded alike, so that neighbouring rectangles neither overlap nor
// leave a gap between them.
int edge(float position) { return static_cast<int>(std::floor(position + 0.5f)); }

} // namespace

// Transparent pixels leave the frame alone only when the source factor is
// their alpha and the destination keeps its own colour for alpha 0; a
// pixel shader may draw anything anywhere.
bool KGraphicGL::coverageApplies(const float* source) const
{
    const KGLDrawState& state = KGLDrawState::instance();
    if (!coverage.known() || tileCount != 0 || !state.window || state.window->hasPixelShader())
        return false;
    if (state.boundSource != GL_SRC_ALPHA
        || (state.boundDestination != GL_ONE_MINUS_SRC_ALPHA && state.boundDestination != GL_ONE))
        return false;
    // An unturned rectangle of the picture: corners 1-2-3-4 clockwise.
    return source[0] == source[6] && source[2] == source[4] && source[1] == source[3] && source[5] == source[7]
        && source[0] != source[2] && source[1] != source[7];
}

void KGraphicGL::drawStripOverCoverage(const float* source)
{
    PixelMap map {};
    if (!coverageApplies(source) || !oneToOne(source, KGLDrawState::instance().quadPositions, map)) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return;
    }
    const GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glEnable(GL_SCISSOR_TEST);
    for (const KAlphaCoverage::Rect& r : coverage.rectangles()) {
        int x1 = edge(map.offsetX + map.scaleX * float(r.x1)), x2 = edge(map.offsetX + map.scaleX * float(r.x2));
        int y1 = edge(map.offsetY + map.scaleY * float(r.y1)), y2 = edge(map.offsetY + map.scaleY * float(r.y2));
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        if (scissorOn) {
            x1 = std::max(x1, box[0]);
            y1 = std::max(y1, box[1]);
            x2 = std::min(x2, box[0] + box[2]);
            y2 = std::min(y2, box[1] + box[3]);
        }
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissorOn)
        glDisable(GL_SCISSOR_TEST);
}
