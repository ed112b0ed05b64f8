#include "ui/graphics/Graphics.h"

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"

#include <array>
#include <vector>

namespace Vela {

namespace {

float Channel(uint32_t colour, int shift)
{
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

bool Clear(const VelaTriVertex* v)
{
    return (v[0].color >> 24) == 0 && (v[1].color >> 24) == 0 && (v[2].color >> 24) == 0;
}

bool Same(const VelaTriVertex& a, const VelaTriVertex& b)
{
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

// Triangles v[0..2] and v[3..5] as particles send a quad's halves (a, b, c,
// a, c, d): drawn as the quad a, b, c, d, the second half is the very
// triangle it was, with the same lead colour.
bool QuadHalves(const VelaTriVertex* v)
{
    return Same(v[3], v[0]) && Same(v[4], v[2]) && !Clear(v + 3);
}

// Up to four corners in the picture (u, w) and on the screen (x, y).
struct Corners {
    float u[4], w[4], x[4], y[4];
};

// The picture's point for a vertex: texture and screen positions.
struct TrianglePlacer {
    float width, height;
    float offsetX, offsetY;
    float translateX, translateY;

    void Place(Corners& c, int corner, const VelaTriVertex& vertex) const
    {
        c.u[corner] = vertex.u * width + offsetX;
        c.w[corner] = vertex.v * height + offsetY;
        c.x[corner] = vertex.x + translateX;
        c.y[corner] = vertex.y + translateY;
    }
};

void AddColoured(KBatch& batch, const VelaTriVertex* v, const Corners& c)
{
    batch.addTexturedTriangleColored(c.u[0], c.w[0], c.u[1], c.w[1], c.u[2], c.w[2], c.x[0], c.y[0], 0, 1,
                                     Channel(v[0].color, 16), Channel(v[0].color, 8), Channel(v[0].color, 0), c.x[1],
                                     c.y[1], 0, 1, Channel(v[1].color, 16), Channel(v[1].color, 8),
                                     Channel(v[1].color, 0), c.x[2], c.y[2], 0, 1, Channel(v[2].color, 16),
                                     Channel(v[2].color, 8), Channel(v[2].color, 0));
}

// The batch colours each vertex itself, so the lead vertex lends only its
// alpha to the tint.
void BatchTriangles(KGraphic& picture, KBatch& batch, const TrianglePlacer& placer,
                    const std::array<float, 4>& tint, const VelaTriVertex* vertices, int triangleCount, bool tintOnly)
{
    batch.beginBatch(&picture);
    Corners c;
    for (int t = 0; t < triangleCount; t++) {
        const VelaTriVertex* v = vertices + size_t(t) * 3;
        if (Clear(v))
            continue;
        const uint32_t lead = (tintOnly ? 0xFFFFFFFFu : v[0].color) | 0x00FFFFFFu;
        picture.setTintColor(tint[0] * Channel(lead, 16), tint[1] * Channel(lead, 8), tint[2] * Channel(lead, 0),
                             tint[3] * Channel(lead, 24));
        for (int i = 0; i < 3; i++)
            placer.Place(c, i, v[i]);
        AddColoured(batch, v, c);
    }
    batch.endBatch();
}

// A quad has no vertex colours and takes all of its lead vertex's. A
// quad's halves go as one quad, so that each tile hands them on together.
void MapTriangles(KGraphic& picture, const TrianglePlacer& placer, const std::array<float, 4>& tint,
                  const VelaTriVertex* vertices, int triangleCount, bool tintOnly)
{
    static thread_local std::vector<KMappedQuad> quads;
    quads.clear();
    Corners c;
    for (int t = 0; t < triangleCount; t++) {
        const VelaTriVertex* v = vertices + size_t(t) * 3;
        if (Clear(v))
            continue;
        const uint32_t lead = tintOnly ? 0xFFFFFFFFu : v[0].color;
        const bool quad = t + 1 < triangleCount && QuadHalves(v);
        for (int i = 0; i < 3; i++)
            placer.Place(c, i, v[i]);
        placer.Place(c, 3, quad ? v[5] : v[2]);
        quads.push_back(KMappedQuad { { c.u[0], c.w[0], c.u[1], c.w[1], c.u[2], c.w[2], c.u[3], c.w[3] },
                                      { c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3] },
                                      { tint[0] * Channel(lead, 16), tint[1] * Channel(lead, 8),
                                        tint[2] * Channel(lead, 0), tint[3] * Channel(lead, 24) } });
        t += quad ? 1 : 0;
    }
    if (!quads.empty())
        picture.blendMappedQuads(quads.data(), static_cast<int>(quads.size()));
}

} // namespace

void Graphics::DrawTriangleTex(VelaImage* image, const VelaTriVertex& first, const VelaTriVertex& second,
                               const VelaTriVertex& third)
{
    const VelaTriVertex vertices[3] = { first, second, third };
    DrawTriangles(image, vertices, 1, true);
}

void Graphics::DrawTexturedTriangles(VelaImage* image, const VelaTriVertex* vertices, int triangleCount)
{
    DrawTriangles(image, vertices, triangleCount, false);
}

// One picture bound once for the whole list: the triangles go through the
// context's batch, or, when the picture is tiled (a batch draws from one
// texture), to the picture as quads that it sends by tile.
void Graphics::DrawTriangles(VelaImage* image, const VelaTriVertex* vertices, int triangleCount, bool tintOnly)
{
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    if (!picture || !vertices || triangleCount <= 0)
        return;
    PrepareDraw();
    const std::array<float, 4> tint = tintImages ? std::array<float, 4> { color.red / 255.0f, color.green / 255.0f,
                                                                          color.blue / 255.0f, color.alpha / 255.0f }
                                                 : std::array<float, 4> { 1, 1, 1, 1 };
    picture->setBlendMode(drawMode);
    picture->setSmoothFiltering(linearFilter);
    // Texture coordinates are fractions of the image, which may be a
    // rectangle inside a larger picture.
    const TrianglePlacer placer { static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()),
                                  static_cast<float>(image->GetX()), static_cast<float>(image->GetY()), translateX,
                                  translateY };
    KBatch* const triangles = picture->hasSeveralTiles() ? nullptr : Batch();
    if (triangles)
        BatchTriangles(*picture, *triangles, placer, tint, vertices, triangleCount, tintOnly);
    else
        MapTriangles(*picture, placer, tint, vertices, triangleCount, tintOnly);
}

void Graphics::DrawImageBox(const Rect& source, const Rect& dest, VelaImage* image)
{
    if (!image || source.width <= 0 || source.height <= 0 || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    const float thirdW = static_cast<float>(source.width) / 3.0f;
    const float thirdH = static_cast<float>(source.height) / 3.0f;
    // Texture grid as fractions of the whole image, as the triangle draw
    // reads them.
    const float imageW = static_cast<float>(image->GetWidth());
    const float imageH = static_cast<float>(image->GetHeight());
    const float sx = static_cast<float>(source.x), sy = static_cast<float>(source.y);
    const float sw = static_cast<float>(source.width), sh = static_cast<float>(source.height);
    const float us[4] = { sx / imageW, (sx + thirdW) / imageW, (sx + sw - thirdW) / imageW, (sx + sw) / imageW };
    const float vs[4] = { sy / imageH, (sy + thirdH) / imageH, (sy + sh - thirdH) / imageH, (sy + sh) / imageH };
    const float dx = static_cast<float>(dest.x), dy = static_cast<float>(dest.y);
    const float dw = static_cast<float>(dest.width), dh = static_cast<float>(dest.height);
    const float xs[4] = { dx, dx + thirdW, dx + dw - thirdW, dx + dw };
    const float ys[4] = { dy, dy + thirdH, dy + dh - thirdH, dy + dh };
    VelaTriVertex vertices[54];
    int n = 0;
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            const VelaTriVertex topLeft { xs[column], ys[row], us[column], vs[row], 0xFFFFFFFFu };
            const VelaTriVertex topRight { xs[column + 1], ys[row], us[column + 1], vs[row], 0xFFFFFFFFu };
            const VelaTriVertex bottomRight { xs[column + 1], ys[row + 1], us[column + 1], vs[row + 1], 0xFFFFFFFFu };
            const VelaTriVertex bottomLeft { xs[column], ys[row + 1], us[column], vs[row + 1], 0xFFFFFFFFu };
            const VelaTriVertex cell[6] = { topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft };
            for (const VelaTriVertex& vertex : cell)
                vertices[n++] = vertex;
        }
    }
    DrawTexturedTriangles(image, vertices, 18);
}

void Graphics::DrawImageBox(const Rect& dest, VelaImage* image)
{
    if (image)
        DrawImageBox(Rect(0, 0, image->GetCelWidth(), image->GetCelHeight()), dest, image);
}

} // namespace Vela
