/*
 * Tests how a picture is cut into tile records that fit 1024-sided textures, and how triangles are
 * clipped and mapped for such tiles. Some layouts are compared record by record with worked
 * tables; others are checked by filling simulated textures through the records and reading the
 * picture back through the drawable pieces. The clipper is compared with a point-sampled
 * intersection, so its result may be split into triangles in different ways and still pass.
 */
#include "engine/graphics/KTiler.h"

#include "tests/support/PictureRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

std::vector<TileRecord> layout(int width, int height)
{
    // One entry more than the maximum leaves room for a terminator after a full layout.
    TileRecord records[kMaxTileRecords + 1] = {};
    const int count = KTiler::layoutSurfaceTiles(width, height, records);
    return std::vector<TileRecord>(records, records + count);
}

void expectRecords(const std::vector<TileRecord>& actual, const std::vector<TileRecord>& expected)
{
    // A fatal check, because the loop indexes both lists by the expected size.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].left, expected[i].left);
        EXPECT_EQ(actual[i].top, expected[i].top);
        EXPECT_EQ(actual[i].right, expected[i].right);
        EXPECT_EQ(actual[i].bottom, expected[i].bottom);
        EXPECT_EQ(actual[i].texture, expected[i].texture);
        EXPECT_EQ(actual[i].textureX, expected[i].textureX);
        EXPECT_EQ(actual[i].textureY, expected[i].textureY);
    }
}

TEST(KTiler, FixedAndWorkedLayouts)
{
    struct Case {
        int width, height;
        std::vector<TileRecord> records;
    };
    // Fields are left, top, right, bottom, texture, textureX, textureY. Neighbouring tiles share a
    // line of pixels: in the 800 x 600 layout the first ends at 512 and the next starts at 511.
    // Records one pixel wide or high repeat an edge beside a tile. In the 2000 x 500 layout the
    // second tile lies at texture row 503, with a copy of picture row 0 above it at 502 and of row
    // 499 below it at 1003.
    const std::vector<Case> cases = {
        { 800, 600,
          { { 0, 0, 512, 512, 0, 0, 0 },
            { 0, 511, 512, 600, 1, 0, 0 },
            { 511, 0, 800, 422, 1, 0, 90 },
            { 511, 421, 733, 600, 1, 290, 91 },
            { 511, 421, 733, 422, 1, 290, 90 },
            { 732, 421, 800, 600, 1, 290, 272 },
            { 732, 421, 800, 422, 1, 290, 271 } } },
        { 1024, 768, { { 0, 0, 1024, 768, 0, 0, 0 } } },
        { 1024, 714, { { 0, 0, 1024, 714, 0, 0, 0 } } },
        { 1024, 1024, { { 0, 0, 1024, 1024, 0, 0, 0 } } },
        { 700, 500,
          { { 0, 0, 700, 500, 0, 0, 0 }, { 0, 499, 700, 500, 0, 0, 500 }, { 699, 0, 700, 500, 0, 700, 0 } } },
        { 2000, 500,
          { { 0, 0, 1024, 500, 0, 0, 0 },
            { 0, 499, 1024, 500, 0, 0, 500 },
            { 1023, 0, 2000, 500, 0, 0, 503 },
            { 1023, 0, 2000, 1, 0, 0, 502 },
            { 1023, 499, 2000, 500, 0, 0, 1003 },
            { 1999, 0, 2000, 500, 0, 977, 503 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        expectRecords(layout(c.width, c.height), c.records);
    }
}

TEST(KTiler, ScreenLayoutIsFollowedByATerminator)
{
    TileRecord records[kMaxTileRecords];
    // Filled with non-zero values, so the zeros found at index 7 must have been written by the
    // layout and cannot be left over from initialisation.
    for (TileRecord& r : records)
        r = TileRecord { 1, 1, 9, 9, 3, 1, 1 };
    EXPECT_EQ(KTiler::layoutSurfaceTiles(800, 600, records), 7);
    EXPECT_EQ(countTileRecords(records), 7);
    EXPECT_EQ(records[7].right, 0.0f);
    EXPECT_EQ(records[7].texture, 0);
}

// Lays a numbered picture into simulated 1024-sided textures by its records
// and checks the layout: every record fits, records that share texels agree,
// and the drawable pieces cover each picture pixel exactly once with the
// right texel.
void checkLayoutCoversPicture(int width, int height)
{
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const std::vector<TileRecord> records = layout(width, height);
    const std::vector<uint32_t> picture = k3test::numberedPicture(width, height);
    constexpr int side = KTiler::kTextureSide;
    std::map<int, std::vector<uint32_t>> textures;
    for (const TileRecord& r : records) {
        // These checks come before the copy because the index below relies on the record lying
        // inside the texture.
        ASSERT_GE(r.texture, 0);
        ASSERT_LE(r.textureX + (r.right - r.left), float(side));
        ASSERT_LE(r.textureY + (r.bottom - r.top), float(side));
        std::vector<uint32_t>& texels = textures[r.texture];
        // Only the first record of a texture allocates it; later calls find the size unchanged and
        // keep the texels already laid down.
        texels.resize(size_t(side) * side, 0);
        for (int y = int(r.top); y < int(r.bottom); y++)
            for (int x = int(r.left); x < int(r.right); x++) {
                // A record moves its top left pixel to (textureX, textureY): in the 2000 x 500
                // layout picture pixel (1023, 0) goes to texel (0, 503).
                uint32_t& texel = texels[size_t(y - int(r.top) + int(r.textureY)) * side + size_t(x - int(r.left) + int(r.textureX))];
                const uint32_t pixel = picture[size_t(y) * width + x];
                // Zero stands for a texel that has not been written yet. A second record may write
                // the same texel only with the same pixel.
                ASSERT_TRUE(texel == 0 || texel == pixel) << "records disagree at picture " << x << "," << y;
                texel = pixel;
            }
    }

    TileRecord pieces[kMaxTileRecords];
    // Records overlap on purpose, so they cannot be drawn as they are; the query turns them into
    // pieces that should not overlap.
    const int count = KTiler::queryTilePieces(int(records.size()), records.data(), float(width), float(height), pieces);
    std::vector<int> covered(size_t(width) * height, 0);
    for (int p = 0; p < count; p++) {
        const TileRecord& piece = pieces[p];
        const std::vector<uint32_t>& texels = textures[piece.texture];
        for (int y = int(piece.top); y < int(piece.bottom); y++)
            for (int x = int(piece.left); x < int(piece.right); x++) {
                covered[size_t(y) * width + x]++;
                const size_t t = size_t(y - int(piece.top) + int(piece.textureY)) * side
                    + size_t(x - int(piece.left) + int(piece.textureX));
                ASSERT_EQ(texels[t], picture[size_t(y) * width + x]) << "piece " << p << " at " << x << "," << y;
            }
    }
    // A count of 0 is a gap and 2 is a pixel drawn twice, which would show where a picture is
    // blended.
    for (size_t i = 0; i < covered.size(); i++)
        ASSERT_EQ(covered[i], 1) << "pixel " << i % width << "," << i / width;
}

TEST(KTiler, LayoutsCoverEveryPixelOnceFromTheirTextures)
{
    // 1025 is one pixel more than a texture side, and 2048 is exactly two sides. A failed assert
    // leaves only the helper, so the remaining sizes are still checked.
    for (auto [w, h] : { std::pair { 800, 600 }, { 700, 500 }, { 2000, 500 }, { 1025, 100 }, { 1500, 1100 },
                         { 300, 2500 }, { 2048, 1536 } })
        checkLayoutCoversPicture(w, h);
}

double triangleArea(const TilerTriangle& t)
{
    // The determinant is twice the signed area; dropping the sign makes the result independent of
    // the corner order.
    return std::fabs(KTiler::triangleDeterminant(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3)) / 2.0;
}

bool insideTriangle(const TilerTriangle& t, float x, float y)
{
    // Each value tells on which side of one edge the point lies. The point is outside when the
    // signs are mixed, so both corner orders work and a point on an edge counts as inside.
    const float d1 = (x - t.x2) * (t.y1 - t.y2) - (t.x1 - t.x2) * (y - t.y2);
    const float d2 = (x - t.x3) * (t.y2 - t.y3) - (t.x2 - t.x3) * (y - t.y3);
    const float d3 = (x - t.x1) * (t.y3 - t.y1) - (t.x3 - t.x1) * (y - t.y1);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

TEST(KTiler, ClippedTrianglesCoverExactlyTheIntersection)
{
    // Rectangle [10, 30] x [10, 20].
    struct Case {
        const char* what;
        TilerTriangle triangle;
        int minCount, maxCount;
    };
    const Case cases[] = {
        { "inside", { 12, 12, 28, 12, 20, 19 }, 1, 1 },
        { "outside", { 40, 40, 50, 40, 45, 50 }, 0, 0 },
        { "one corner cut", { 0, 0, 25, 15, 0, 30 }, 2, 32 },
        { "rectangle inside the triangle", { -100, -100, 200, 0, 0, 200 }, 2, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TilerTriangle out[KTiler::kMaxClippedTriangles];
        const TilerTriangle& t = c.triangle;
        const int n = KTiler::clipTriangleToTile(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 10, 10, 30, 20, out);
        EXPECT_GE(n, c.minCount);
        EXPECT_LE(n, c.maxCount);
        // A triangle wholly inside the tile should come out unsplit with its corners in the same
        // order.
        if (c.minCount == 1 && c.maxCount == 1 && n == 1) {
            EXPECT_EQ(out[0].x1, t.x1);
            EXPECT_EQ(out[0].y3, t.y3);
        }
        // Sample a grid off the edges: a point is in some output triangle exactly when it
        // is in both the triangle and the rectangle, and the output
        // triangles do not overlap (their areas add up to the intersection).
        int insideCount = 0;
        // The offsets keep samples off the whole-numbered tile edges, and each sample stands for
        // 0.5 * 0.5 = 0.25 of area.
        for (float y = 0.27f; y < 40.0f; y += 0.5f)
            for (float x = 0.23f; x < 40.0f; x += 0.5f) {
                const bool expected = insideTriangle(t, x, y) && x >= 10 && x <= 30 && y >= 10 && y <= 20;
                insideCount += expected ? 1 : 0;
                bool hit = false;
                for (int i = 0; i < n; i++)
                    hit = hit || insideTriangle(out[i], x, y);
                ASSERT_EQ(hit, expected) << x << "," << y;
            }
        double area = 0;
        for (int i = 0; i < n; i++)
            area += triangleArea(out[i]);
        // The hit test alone would miss overlapping output, but overlap makes the summed area too
        // large. When the triangle holds the whole tile, 40 x 20 samples give 200, with a
        // tolerance of 1 + 4 = 5.
        EXPECT_NEAR(area, insideCount * 0.25, 1.0 + insideCount * 0.25 * 0.02);
    }
}

TEST(KTiler, MapToTriangleSendsCornersAndCentroidAcross)
{
    const float s[6] = { 0, 0, 10, 0, 0, 20 };
    const float d[6] = { 100, 100, 140, 110, 90, 170 };
    // The source determinant is worked out once and passed in. It must not be zero; this triangle
    // has an area of 100.
    const float D = KTiler::triangleDeterminant(s[0], s[1], s[2], s[3], s[4], s[5]);
    // The first three rounds take the corners and the fourth the centroid, which an affine map
    // sends to the centroid of the target, here (110, 126.67).
    for (int i = 0; i < 4; i++) {
        const float x = i < 3 ? s[2 * i] : (s[0] + s[2] + s[4]) / 3;
        const float y = i < 3 ? s[2 * i + 1] : (s[1] + s[3] + s[5]) / 3;
        const float ex = i < 3 ? d[2 * i] : (d[0] + d[2] + d[4]) / 3;
        const float ey = i < 3 ? d[2 * i + 1] : (d[1] + d[3] + d[5]) / 3;
        float ox = 0, oy = 0;
        KTiler::mapToTriangle(D, s[0], s[1], s[2], s[3], s[4], s[5], x, y, d[0], d[1], d[2], d[3], d[4], d[5], &ox,
                              &oy);
        EXPECT_NEAR(ox, ex, 1e-3) << i;
        EXPECT_NEAR(oy, ey, 1e-3) << i;
    }
}

} // namespace
