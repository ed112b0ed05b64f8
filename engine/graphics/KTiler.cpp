/*
 * Cuts a picture into rectangles packed into square textures, and later finds the rectangles that
 * cover a part of it. layoutSurfaceTiles starts the search: splitSurface seeds one region for the
 * whole picture, attempt pairs open regions with free texture areas, fitRegion divides one or the
 * other until both match, and placeRegion writes the records. Regions and areas form binary trees
 * in arrays with fixed limits, linked by index, and clear empties them before each attempt. The
 * record walk, triangle clipping and point mapping keep no state between calls.
 */
#include "engine/graphics/KTiler.h"

#include <algorithm>
#include <iterator>

namespace {

// The layout the 800 x 600 game screen always gets: two textures, found once
// and kept, so the most common picture needs no search.
const TileRecord kScreenLayout800x600[7] = {
    { 0, 0, 512, 512, 0, 0, 0 },
    { 0, 511, 512, 600, 1, 0, 0 },
    { 511, 0, 800, 422, 1, 0, 90 },
    { 511, 421, 733, 600, 1, 290, 91 },
    { 511, 421, 733, 422, 1, 290, 90 },
    { 732, 421, 800, 600, 1, 290, 272 },
    { 732, 421, 800, 422, 1, 290, 271 },
};

int64_t areaOf(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return int64_t(right - left) * int64_t(bottom - top);
}

} // namespace

int KTiler::layoutSurfaceTiles(int width, int height, TileRecord* records)
{
    if (width == 800 && height == 600) {
        std::copy(std::begin(kScreenLayout800x600), std::end(kScreenLayout800x600), records);
        // A blank eighth record follows the seven, so the caller's array needs room for at least
        // eight; the returned count leaves it out.
        records[7] = TileRecord {};
        return 7;
    }
    if (width != 1024 || (height != 768 && height != 714)) {
        KTiler tiler;
        if (tiler.splitSurface(width, height)) {
            std::copy(tiler.output, tiler.output + tiler.outputCount, records);
            return tiler.outputCount;
        }
    }
    // Reached by the two 1024-wide sizes that skip the search and by any picture the search fails
    // on: one record spans the whole picture, whatever its size.
    records[0] = TileRecord { 0, 0, float(width), float(height), 0, 0, 0 };
    return 1;
}

bool KTiler::splitSurface(int width, int height)
{
    int presetTextures = 0;
    for (;;) {
        clear();
        regions[0] = Region { 0, 0, width, height, false, { -1, -1 }, false, true, true, true, true };
        regionCount = 1;
        if (attempt(presetTextures))
            return true;
        // Each failed attempt starts over with one more texture ready.
        if (textureCount >= kMaxPictureTextures)
            return fail("Out of Textures");
        presetTextures = textureCount + 1;
    }
}

void KTiler::clear()
{
    regionCount = 0;
    areaCount = 0;
    textureCount = 0;
    outputCount = 0;
}

bool KTiler::attempt(int presetTextures)
{
    while (textureCount < presetTextures)
        if (!addTexture())
            return false;

    // Each round settles one open region. When fitRegion cuts a region it goes on with the first
    // half, and the second stays open for a later round; the attempt succeeds once none is open.
    for (;;) {
        int region = -1;
        for (int i = 0; i < regionCount && region < 0; i++)
            if (!regions[i].split && !regions[i].done)
                region = i;
        if (region < 0)
            return true;

        int64_t freeTexture = 0;
        for (int i = 0; i < areaCount; i++)
            if (!areas[i].split && !areas[i].used)
                freeTexture += areaOf(areas[i].left, areas[i].top, areas[i].right, areas[i].bottom);
        int64_t freePicture = 0;
        for (int i = 0; i < regionCount; i++)
            if (!regions[i].split && !regions[i].done)
                freePicture += areaOf(regions[i].left, regions[i].top, regions[i].right, regions[i].bottom);
        // Adds a texture early when the open picture parts have more pixels than the free areas
        // could hold. When no area is free the sum is 0, and the texture is added below, after
        // chooseArea returns -1.
        if (freeTexture != 0 && freePicture > freeTexture && !addTexture())
            return false;

        int area = chooseArea();
        if (area < 0) {
            if (!addTexture())
                return false;
            area = chooseArea();
            if (area < 0)
                return false;
        }
        if (!fitRegion(region, area))
            return false;
    }
}

bool KTiler::addTexture()
{
    if (textureCount >= kMaxPictureTextures)
        return fail("Out of Textures");
    if (areaCount >= kMaxAreas)
        return fail("Out of Nodes");
    // A texture starts as one free area covering its whole square; areas split from it inherit its
    // texture number.
    areas[areaCount] = Area { 0, 0, kTextureSide, kTextureSide, textureCount, false, { -1, -1 }, false };
    textures[textureCount] = Texture { true, areaCount };
    areaCount++;
    textureCount++;
    return true;
}

int KTiler::chooseArea()
{
    int choice = -1;
    for (int i = 0; i < areaCount; i++) {
        const Area& a = areas[i];
        if (a.split || a.used)
            continue;
        // A later area wins only if it is at least as large in both directions, and of equal areas
        // the last wins. With free areas of 512 x 90, 100 x 512 and 512 x 512 in that order, the
        // second is passed over and the third is returned.
        if (choice < 0
            || (a.right - a.left >= areas[choice].right - areas[choice].left
                && a.bottom - a.top >= areas[choice].bottom - areas[choice].top))
            choice = i;
    }
    return choice;
}

bool KTiler::fitRegion(int region, int area)
{
    for (;;) {
        const Region& r = regions[region];
        const Area& a = areas[area];
        // Flagged edges need an extra row or column in the texture for a repeated border. With
        // both side flags set and kTextureSide large enough, a region 300 wide needs 301 columns
        // in an area starting at texture column 0, and 302 in one starting at column 50.
        int needW = r.right - r.left;
        if (r.edgeLeft && a.left > 0)
            needW++;
        if (r.edgeRight && needW < kTextureSide)
            needW++;
        int needH = r.bottom - r.top;
        if (r.edgeTop && a.top > 0)
            needH++;
        if (r.edgeBottom && needH < kTextureSide)
            needH++;
        int areaW = a.right - a.left;
        int areaH = a.bottom - a.top;

        // Only an exact fit is placed. Until then either the region or the area is split, and the
        // loop measures again with the first child, whose edge flags or position may change the
        // need.
        if (areaW == needW && areaH == needH) {
            if (!placeRegion(r, a))
                return false;
            areas[area].used = true;
            regions[region].done = true;
            return true;
        }
        if (areaW < needW || areaH < needH) {
            if (!splitRegion(region, areaW, areaH))
                return false;
            region = regions[region].children[0];
        } else {
            if (!splitArea(area, needW, needH))
                return false;
            area = areas[area].children[0];
        }
    }
}

bool KTiler::splitRegion(int index, int w, int h)
{
    if (index < 0 || index >= regionCount || regions[index].split)
        return fail("NULL Node Pointer");
    if (regionCount + 2 > kMaxRegions)
        return fail("Out of Nodes");
    Region& p = regions[index];
    Region first = p;
    Region second = p;
    first.split = second.split = false;
    first.done = second.done = false;
    first.children[0] = first.children[1] = second.children[0] = second.children[1] = -1;
    // Cuts across the direction that overshoots more; a tie cuts horizontally. A region of 800 x
    // 600 against an area of 512 x 512 overshoots by 288 and 88, so it is cut into columns 0 to
    // 512 and 511 to 800.
    if ((p.bottom - p.top) - h < (p.right - p.left) - w) {
        // Vertical cut; the halves overlap by one column.
        first.right = p.left + w;
        first.edgeRight = true;
        // The shared column already gives the second half its left neighbour, so it needs no
        // repeated border there. A second half still wider than a texture gives the shared column
        // up.
        second.left = p.left + w - 1;
        second.edgeLeft = false;
        if (second.right - second.left > kTextureSide)
            second.left++;
    } else {
        first.bottom = p.top + h;
        first.edgeBottom = true;
        second.top = p.top + h - 1;
        second.edgeTop = false;
        if (second.bottom - second.top > kTextureSide)
            second.top++;
    }
    p.split = true;
    p.children[0] = regionCount;
    p.children[1] = regionCount + 1;
    regions[regionCount++] = first;
    regions[regionCount++] = second;
    return true;
}

// Trims the area along the direction with more left over, so an exact fit can take two calls. For
// a need of 301 x 201 in a 512 x 512 area, 311 rows and 211 columns are left over: the first call
// gives 512 x 201, the second 301 x 201.
bool KTiler::splitArea(int index, int w, int h)
{
    if (index < 0 || index >= areaCount || areas[index].split)
        return fail("NULL Node Pointer");
    if (areaCount + 2 > kMaxAreas)
        return fail("Out of Nodes");
    Area& p = areas[index];
    Area first = p;
    Area second = p;
    first.children[0] = first.children[1] = second.children[0] = second.children[1] = -1;
    first.used = second.used = false;
    // One pixel between the children stays unused.
    if ((p.bottom - p.top) - h < (p.right - p.left) - w) {
        first.right = p.left + w;
        second.left = p.left + w + 1;
    } else {
        first.bottom = p.top + h;
        second.top = p.top + h + 1;
    }
    p.split = true;
    p.children[0] = areaCount;
    p.children[1] = areaCount + 1;
    areas[areaCount++] = first;
    areas[areaCount++] = second;
    return true;
}

// Writes the piece itself, then strips one pixel wide that repeat its outermost rows and columns
// on flagged edges lying inside the texture. A left or top strip pushes the piece along by one: in
// an area starting at texture column 50, the strip goes to column 50 and the piece to 51.
bool KTiler::placeRegion(const Region& r, const Area& a)
{
    const int offX = (r.edgeLeft && a.left > 0) ? 1 : 0;
    const int offY = (r.edgeTop && a.top > 0) ? 1 : 0;
    const int k = a.texture;
    if (!writeRecord(r.left, r.top, r.right, r.bottom, k, a.left + offX, a.top + offY))
        return false;
    if (r.edgeLeft && a.left > 0 && !writeRecord(r.left, r.top, r.left + 1, r.bottom, k, a.left, a.top + offY))
        return false;
    if (r.edgeTop && a.top > 0 && !writeRecord(r.left, r.top, r.right, r.top + 1, k, a.left + offX, a.top))
        return false;
    if (r.edgeBottom && a.bottom < kTextureSide
        && !writeRecord(r.left, r.bottom - 1, r.right, r.bottom, k, a.left + offX, a.bottom - 1))
        return false;
    if (r.edgeRight && a.right < kTextureSide
        && !writeRecord(r.right - 1, r.top, r.right, r.bottom, k, a.right - 1, a.top + offY))
        return false;
    return true;
}

bool KTiler::writeRecord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t texture, int32_t textureX,
                         int32_t textureY)
{
    // Running out of records fails the whole attempt, and splitSurface then tries again with more
    // textures while it can.
    if (outputCount >= kMaxTileRecords)
        return fail("Out of Splices.");
    output[outputCount++] = TileRecord { float(left), float(top), float(right), float(bottom), texture,
                                         float(textureX), float(textureY) };
    return true;
}

bool KTiler::fail(const char* text)
{
    failure = text;
    return false;
}

void KTiler::walkRecords(const TileRecord* records, int count, float x1, float y1, float x2, float y2,
                         bool cutAtEnd,
                         const std::function<void(int record, float x, float y, float w, float h)>& visit)
{
    count = std::clamp(count, 0, kMaxTileRecords);
    float y = y1;
    while (y < y2) {
        // Begins larger than the whole height, so a row that meets no record moves y past y2 and
        // ends the walk. Otherwise the step shrinks to the shortest piece met, so that no record
        // beginning below that piece is jumped over.
        float rowStep = (y2 - y1) + 1.0f;
        float x = x1;
        while (x < x2) {
            bool advanced = false;
            // The scan goes on from the next record after a hit, and the enclosing loop starts it
            // again for records listed out of order. Walking the 800 x 600 layout, row 0 meets
            // records 0 and 2 with heights 512 and 422, so the next row is 422.
            for (int i = 0; i < count && x < x2; i++) {
                const TileRecord& r = records[i];
                if (!(r.left <= x && x < r.right && r.top <= y && y < r.bottom))
                    continue;
                // Without cutAtEnd a piece runs to its record's own edges, even beyond x2 and y2.
                const float w = (cutAtEnd ? std::min(x2, r.right) : r.right) - x;
                const float h = (cutAtEnd ? std::min(y2, r.bottom) : r.bottom) - y;
                visit(i, x, y, w, h);
                x += w;
                rowStep = std::min(rowStep, h);
                advanced = true;
            }
            // A pass that met no record: the rest of the row is empty.
            if (!advanced)
                break;
        }
        if (rowStep <= 0.0f)
            break;
        y += rowStep;
    }
}

int KTiler::queryTilePieces(int count, const TileRecord* records, float width, float height, TileRecord* pieces)
{
    // Per record, the texture row up to which it has been given out.
    float givenOut[kMaxTileRecords] = {};
    int written = 0;
    walkRecords(records, count, 0.0f, 0.0f, width, height, false, [&](int i, float x, float y, float w, float h) {
        const TileRecord& r = records[i];
        const float o = y - r.top + r.textureY;
        // A record can be met in several rows, but h + o is its last texture row each time, so it
        // is given out once. In the 800 x 600 layout record 0 gives 512 + 0 at y = 0 and 90 + 422
        // at y = 422, and the second visit adds nothing.
        if (givenOut[i] < h + o && w > 0.0f) {
            const float start = std::max(givenOut[i], o);
            pieces[written++] = TileRecord { x, start - r.textureY + r.top, r.right, r.bottom, r.texture,
                                             x - r.left + r.textureX, start };
            givenOut[i] = h + o;
        }
    });
    return written;
}

namespace {

struct ClipPoint {
    float x, y;
};

// Which side of one clip line a point is on, and where an edge crosses it.
struct ClipLine {
    bool vertical; // the line is x = value
    bool keepAbove; // keep coordinates >= value (else <= value)
    float value;

    bool keeps(const ClipPoint& p) const
    {
        const float c = vertical ? p.x : p.y;
        // Points exactly on the line count as kept, so a triangle that merely touches it is not
        // cut.
        return keepAbove ? c >= value : c <= value;
    }
    ClipPoint cross(const ClipPoint& a, const ClipPoint& b) const
    {
        const float ca = vertical ? a.x : a.y;
        const float cb = vertical ? b.x : b.y;
        // Called for edges with one end kept and the other not, so ca and cb differ and the
        // division is defined.
        const float t = (value - ca) / (cb - ca);
        ClipPoint p { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
        // Sets the coordinate to the line's exact value, as rounding in the interpolation could
        // leave it slightly off.
        if (vertical)
            p.x = value;
        else
            p.y = value;
        return p;
    }
};

// One pass: the part of each triangle on the kept side, as a fan of
// triangles in the original winding.
int clipPass(const TilerTriangle* in, int count, const ClipLine& line, TilerTriangle* out)
{
    int written = 0;
    for (int i = 0; i < count; i++) {
        const ClipPoint p[3] = { { in[i].x1, in[i].y1 }, { in[i].x2, in[i].y2 }, { in[i].x3, in[i].y3 } };
        const bool kept[3] = { line.keeps(p[0]), line.keeps(p[1]), line.keeps(p[2]) };
        if (kept[0] && kept[1] && kept[2]) {
            if (written < KTiler::kMaxClippedTriangles)
                out[written++] = in[i];
            continue;
        }
        // One line leaves at most four corners: three when one corner is kept, four when two are.
        // With none kept n stays 0 and the fan below writes nothing.
        ClipPoint poly[4];
        int n = 0;
        for (int k = 0; k < 3; k++) {
            const ClipPoint& a = p[k];
            const ClipPoint& b = p[(k + 1) % 3];
            const bool ka = kept[k];
            const bool kb = kept[(k + 1) % 3];
            if (ka)
                poly[n++] = a;
            if (ka != kb)
                poly[n++] = line.cross(a, b);
        }
        // Four corners give the triangles 0-1-2 and 0-2-3. Triangles beyond kMaxClippedTriangles
        // are dropped.
        for (int k = 1; k + 1 < n && written < KTiler::kMaxClippedTriangles; k++)
            out[written++] = TilerTriangle { poly[0].x, poly[0].y, poly[k].x, poly[k].y, poly[k + 1].x, poly[k + 1].y };
    }
    return written;
}

} // namespace

// Clips against top, bottom, left and right in turn, swapping two buffers because a pass cannot
// write over its own input. The last pass writes to out, which needs room for
// kMaxClippedTriangles, and 0 means nothing lies inside. Triangle (0,0) (4,0) (0,4) with bottom at
// 2 becomes (0,0) (4,0) (2,2) and (0,0) (2,2) (0,2).
int KTiler::clipTriangleToTile(float x1, float y1, float x2, float y2, float x3, float y3, float left, float top,
                               float right, float bottom, TilerTriangle* out)
{
    TilerTriangle a[kMaxClippedTriangles];
    TilerTriangle b[kMaxClippedTriangles];
    a[0] = TilerTriangle { x1, y1, x2, y2, x3, y3 };
    int count = 1;
    count = clipPass(a, count, ClipLine { false, true, top }, b);
    count = clipPass(b, count, ClipLine { false, false, bottom }, a);
    count = clipPass(a, count, ClipLine { true, true, left }, b);
    count = clipPass(b, count, ClipLine { true, false, right }, out);
    return count;
}

// Twice the signed area: (0,0) (4,0) (0,4) gives 16. The sign follows the winding, and 0 means the
// corners lie on one line.
float KTiler::triangleDeterminant(float x1, float y1, float x2, float y2, float x3, float y3)
{
    return x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
}

// Weighs the three target corners by the point's position in the source triangle. D must be that
// triangle's determinant, with the corners in the same order, and not zero. In (0,0) (4,0) (0,4)
// with D = 16, point (1,1) gets the weights 0.5, 0.25 and 0.25.
void KTiler::mapToTriangle(float D, float x1, float y1, float x2, float y2, float x3, float y3, float x, float y,
                           float X1, float Y1, float X2, float Y2, float X3, float Y3, float* outX, float* outY)
{
    const float w1 = (x2 * y3 - x3 * y2 + (y2 - y3) * x + (x3 - x2) * y) / D;
    const float w2 = (x3 * y1 - x1 * y3 + (y3 - y1) * x + (x1 - x3) * y) / D;
    const float w3 = (x1 * y2 - x2 * y1 + (y1 - y2) * x + (x2 - x1) * y) / D;
    *outX = w1 * X1 + w2 * X2 + w3 * X3;
    *outY = w1 * Y1 + w2 * Y2 + w3 * Y3;
}
