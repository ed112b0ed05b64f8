/*
 * Draws lines, outlines and filled shapes in the current colour on the target image's picture. The
 * shapes are first moved by the translation and then cut to clipRect here, before the picture gets
 * them. DrawRect is built from DrawLine, ClearRect from FillRect, and FillPolygon cuts its shape
 * into rows for FillSpans. DrawClippedLine and FillSpans use the target without testing it, so
 * their callers must have checked it and called PrepareDraw.
 */
#include "ui/graphics/Graphics.h"

#include "engine/graphics/KGraphic.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vela {

namespace {

// Liang-Barsky: cuts the segment to the box; false when nothing is left.
bool ClipSegment(float& x1, float& y1, float& x2, float& y2, float left, float top, float right, float bottom)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float p[4] = { -dx, dx, -dy, dy };
    const float q[4] = { x1 - left, right - x1, y1 - top, bottom - y1 };
    float enter = 0.0f;
    float leave = 1.0f;
    for (int i = 0; i < 4; i++) {
        // The segment runs parallel to this side: it is either wholly outside or not limited by
        // it. This also keeps the division below from having a zero divisor.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float t = q[i] / p[i];
        // A negative p means the segment is entering through this side. From x 0 to 10 with left
        // at 5, t is -5 / -10 = 0.5, so the new start is x 5.
        if (p[i] < 0.0f)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    const float startX = x1, startY = y1;
    x1 = startX + enter * dx;
    y1 = startY + enter * dy;
    x2 = startX + leave * dx;
    y2 = startY + leave * dy;
    return true;
}

// The x where the polygon's edges cross the scan line at height y.
std::vector<float> Crossings(const std::vector<float>& xs, const std::vector<float>& ys, float y)
{
    std::vector<float> found;
    const size_t count = xs.size();
    for (size_t i = 0; i < count; i++) {
        const size_t j = (i + 1) % count;
        const float y1 = ys[i], y2 = ys[j];
        // The upper end of an edge is left out, so a vertex where the outline passes on downwards
        // counts once: for edges from y 0 to 4 and 4 to 8, a line at 4 meets only the second. That
        // keeps the crossings in pairs. Horizontal edges are skipped and would divide by zero.
        if (y1 == y2 || y < std::min(y1, y2) || y >= std::max(y1, y2))
            continue;
        found.push_back(xs[i] + (y - y1) * (xs[j] - xs[i]) / (y2 - y1));
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

KGraphic* Graphics::TargetGraphic()
{
    return VelaEnginePicture::GraphicOf(targetImage);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!TargetGraphic() || color.alpha <= 0)
        return;
    PrepareDraw();
    DrawClippedLine(static_cast<float>(x1) + translateX, static_cast<float>(y1) + translateY,
                    static_cast<float>(x2) + translateX, static_cast<float>(y2) + translateY);
}

void Graphics::DrawClippedLine(float x1, float y1, float x2, float y2)
{
    KGraphic* picture = TargetGraphic();
    const float left = static_cast<float>(clipRect.x);
    const float top = static_cast<float>(clipRect.y);
    // The box ends on the last pixel inside the clip, hence the - 1: a clip at 0 with width 10
    // ends at 9. An empty clip leaves nothing.
    if (!ClipSegment(x1, y1, x2, y2, left, top, left + static_cast<float>(clipRect.width - 1),
                     top + static_cast<float>(clipRect.height - 1)))
        return;
    picture->setSmoothFiltering(false);
    picture->drawLine(x1, y1, x2, y2, color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f,
                      color.alpha / 255.0f);
}

void Graphics::DrawRect(const Rect& rect)
{
    DrawRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (color.alpha <= 0)
        return;
    // The right and bottom sides lie at x + width and y + height, one past the fill of the same
    // rectangle: for x 10 and width 5 the side is at 15, while FillRect ends with column 14.
    DrawLine(x, y, x + width, y);
    DrawLine(x + width, y, x + width, y + height);
    DrawLine(x + width, y + height, x, y + height);
    DrawLine(x, y + height, x, y);
}

void Graphics::FillRect(const Rect& rect)
{
    FillRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    KGraphic* picture = TargetGraphic();
    if (!picture || color.alpha <= 0)
        return;
    // The translation loses its fraction here, towards zero, so fills stay on whole pixels; lines
    // and polygons keep it.
    const Rect area =
        Rect(x + static_cast<int>(translateX), y + static_cast<int>(translateY), width, height).Intersection(clipRect);
    if (area.width <= 0 || area.height <= 0)
        return;
    PrepareDraw();
    picture->drawRect(static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.x + area.width),
                      static_cast<float>(area.y + area.height), color.red / 255.0f, color.green / 255.0f,
                      color.blue / 255.0f, color.alpha / 255.0f);
}

void Graphics::ClearRect(const Rect& rect)
{
    ClearRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    // Clearing means painting opaque black. The caller's colour is set aside, so even a fully
    // transparent one doesn't stop the fill.
    const Color kept = color;
    color = Color(0, 0, 0, 255);
    FillRect(x, y, width, height);
    color = kept;
}

void Graphics::FillPolygon(const Point* points, int count)
{
    KGraphic* picture = TargetGraphic();
    if (!picture || color.alpha <= 0 || !points || count < 3)
        return;
    std::vector<float> xs(static_cast<size_t>(count));
    std::vector<float> ys(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        xs[size_t(i)] = static_cast<float>(points[i].x) + translateX;
        ys[size_t(i)] = static_cast<float>(points[i].y) + translateY;
    }
    const auto [lowest, highest] = std::minmax_element(ys.begin(), ys.end());
    // Rows are chosen by their centres at row + 0.5. A shape from y 2 to 5 gives ceil(1.5) = 2 to
    // floor(4.5) = 4.
    const int firstRow = std::max(clipRect.y, static_cast<int>(std::ceil(*lowest - 0.5f)));
    const int lastRow = std::min(clipRect.y + clipRect.height - 1, static_cast<int>(std::floor(*highest - 0.5f)));
    if (firstRow > lastRow)
        return;
    PrepareDraw();
    for (int row = firstRow; row <= lastRow; row++)
        FillSpans(Crossings(xs, ys, static_cast<float>(row) + 0.5f), row);
}

void Graphics::FillSpans(const std::vector<float>& crossings, int row)
{
    // Even-odd: crossings pair up; a span covers the pixels whose centres
    // lie between its two crossings.
    KGraphic* picture = TargetGraphic();
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // A centre lying exactly on a crossing is left out at both ends: crossings at 2.5 and 6.5
        // fill columns 3 to 5, and so do 2.6 and 6.4.
        int first = static_cast<int>(std::floor(crossings[i] - 0.5f)) + 1;
        int last = static_cast<int>(std::ceil(crossings[i + 1] - 0.5f)) - 1;
        first = std::max(first, clipRect.x);
        last = std::min(last, clipRect.x + clipRect.width - 1);
        if (first > last)
            continue;
        picture->drawRect(static_cast<float>(first), static_cast<float>(row), static_cast<float>(last + 1),
                          static_cast<float>(row + 1), color.red / 255.0f, color.green / 255.0f,
                          color.blue / 255.0f, color.alpha / 255.0f);
    }
}

} // namespace Vela
