/*
 * Draws points, lines, quads and picture regions by building small vertex arrays on the CPU and
 * handing them to drawVertices. A draw first asks deviceReady, then selects the texture and sets
 * the world matrix, and builds its vertices last, because texture coordinates are divided by the
 * bound size that the module holds after the selection. Pixel coordinates run downwards and are
 * negated on their way into the vertices. Blits with an angle or zoom place a quad around the
 * local origin and leave worldDirty set, so that plain draws know to restore the world before
 * using pixel positions. Pictures cut into tiles are walked piece by piece, with a texture
 * selection for the pieces as they come.
 */
#include "engine/graphics/KGraphicD3D9.h"

#include "engine/graphics/KGraphicD3D9Module.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace kd3d9;

// Drawing

void KGraphicD3D9::drawTexturedQuad(float sx1, float sy1, float sx2, float sy2, float x, float y, bool flipX,
                                    bool flipY, float alphaFactor)
{
    // The destination takes the size of the source, so source x 10 to 42 drawn at x 100 ends at
    // 132. Any zoom has to come from the world matrix.
    drawTexturedQuadAt(sx1, sy1, sx2, sy2, x, y, x + (sx2 - sx1), y + (sy2 - sy1), flipX, flipY, alphaFactor);
}

void KGraphicD3D9::drawTexturedQuadAt(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2,
                                      float y2, bool flipX, bool flipY, float alphaFactor)
{
    // The caller must have selected a texture already. If none is bound, nothing is drawn, and
    // there is no size to divide by.
    const Module& m = module();
    if (!m.boundTexture)
        return;
    // Swapping the destination edges while the texture coordinates stay in place mirrors the image
    // inside the same rectangle.
    if (flipX)
        std::swap(x1, x2);
    if (flipY)
        std::swap(y1, y2);
    // The factor scales the picture's own tint alpha: a tint alpha of 0.5 with a factor of 0.5 is
    // sent as 0.25.
    const uint32_t colour = packColor(tint[0], tint[1], tint[2], tint[3] * alphaFactor);
    // Texel positions become fractions of the bound texture, not of the picture: source x 32 to 64
    // in a texture 128 wide gives u 0.25 to 0.5.
    const float u1 = sx1 / m.boundWidth, u2 = sx2 / m.boundWidth;
    const float v1 = sy1 / m.boundHeight, v2 = sy2 / m.boundHeight;
    const PictureVertex strip[4] = { { x1, -y1, 0, colour, u1, v1 }, { x2, -y1, 0, colour, u2, v1 },
                                     { x1, -y2, 0, colour, u1, v2 }, { x2, -y2, 0, colour, u2, v2 } };
    drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::drawPoint(float x, float y, float red, float green, float blue, float alpha)
{
    if (!deviceReady())
        return;
    // Untextured drawing still uses the picture vertex format, so u and v are filled with zeros.
    selectUntextured();
    // An earlier rotated or zoomed blit may have left its matrix on the device; without this reset
    // the point would be moved by it.
    resetWorldIfDirty();
    const PictureVertex point { x, -y, 0, packColor(red, green, blue, alpha), 0, 0 };
    drawVertices(D3DPT_POINTLIST, 1, &point, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::drawLine(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    if (!deviceReady())
        return;
    selectUntextured();
    resetWorldIfDirty();
    const uint32_t colour = packColor(red, green, blue, alpha);
    const PictureVertex line[2] = { { x1, -y1, 0, colour, 0, 0 }, { x2, -y2, 0, colour, 0, 0 } };
    drawVertices(D3DPT_LINELIST, 1, line, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::drawRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    // The corners go round the outline, as drawQuad expects them, and not in strip order.
    drawQuad(x1, y1, x2, y1, x2, y2, x1, y2, red, green, blue, alpha);
}

void KGraphicD3D9::drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float red,
                            float green, float blue, float alpha)
{
    if (!deviceReady())
        return;
    selectUntextured();
    resetWorldIfDirty();
    const uint32_t colour = packColor(red, green, blue, alpha);
    // Corners 1, 2, 4, 3 make the strip of the triangles (1, 2, 4) and (2, 4, 3).
    const PictureVertex strip[4] = { { x1, -y1, 0, colour, 0, 0 }, { x2, -y2, 0, colour, 0, 0 },
                                     { x4, -y4, 0, colour, 0, 0 }, { x3, -y3, 0, colour, 0, 0 } };
    drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfPicture, sizeof(PictureVertex));
}

void KGraphicD3D9::copyRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY)
{
    copyRegionF(sx1, sy1, sx2, sy2, float(dx), float(dy), flipX, flipY);
}

void KGraphicD3D9::copyRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY)
{
    // A tiled picture has no single texture holding the whole region, so it takes the tiled route
    // with angle 0 and zoom 1, which change neither direction nor size.
    if (tileCount > 0) {
        copyRegionTransformedTiledF(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, flipX, flipY, 0.0f, 0.0f);
        return;
    }
    if (!deviceReady())
        return;
    selectTile(0);
    resetWorldIfDirty();
    // Direct3D 9 puts pixel centres at whole coordinates and texel centres at halves. Moving the
    // quad by half a pixel lines the two up, so that an unscaled copy is not smeared over
    // neighbouring pixels when filtering is linear.
    drawTexturedQuad(sx1, sy1, sx2, sy2, dx - 0.5f, dy - 0.5f, flipX, flipY, 1.0f);
}

void KGraphicD3D9::blendRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY)
{
    blendRegionF(sx1, sy1, sx2, sy2, float(dx), float(dy), flipX, flipY);
}

void KGraphicD3D9::blendRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                                bool flipY)
{
    if (tileCount > 0) {
        blendRegionTransformedTiledF(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, 1.0f, flipX, flipY, 0.0f, 0.0f);
        return;
    }
    if (!deviceReady())
        return;
    // This selection is what sets the method apart from copyRegionF; the geometry and the
    // half-pixel shift are the same.
    selectTileBlendedOwn(0);
    resetWorldIfDirty();
    drawTexturedQuad(sx1, sy1, sx2, sy2, dx - 0.5f, dy - 0.5f, flipX, flipY, 1.0f);
}

// Zooms and rotates around the local origin and translates last, so that neither zoom nor angle
// affects the final position. The half-pixel shift is part of the translation: an origin of 100,
// 50 becomes 99.5, -49.5. Callers therefore pass local coordinates without a shift of their own.
void KGraphicD3D9::setBlitWorld(const KTiledFrame& frame, float angle, float zoom)
{
    KMatrix scaling, rotation, translation, scaled, world;
    matrixScaling(&scaling, zoom, zoom, 1.0f);
    matrixRotationZ(&rotation, angle * kDegreesToRadians);
    matrixTranslation(&translation, frame.originX - 0.5f, -frame.originY + 0.5f, 0.0f);
    matrixMultiply(&scaled, &scaling, &rotation);
    matrixMultiply(&world, &scaled, &translation);
    setWorld(world);
    // Tells the next plain draw that the device no longer has the world it expects.
    module().worldDirty = true;
}

void KGraphicD3D9::transformedBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                   float zoom, float alpha, bool blended, bool flipX, bool flipY, float pivotX,
                                   float pivotY)
{
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // values. Alpha matters just for blended drawing, since the other case draws with a factor of
    // 1.
    if (!(zoom > 0.0f) || (blended && !(alpha > 0.0f)))
        return;
    if (tileCount > 0) {
        tiledBlit(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, blended, flipX, flipY, pivotX, pivotY);
        return;
    }
    if (!deviceReady())
        return;
    if (blended)
        selectTileBlendedOwn(0);
    else
        selectTile(0);
    const KTiledFrame frame = tiledFrame(sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY);
    setBlitWorld(frame, angle, zoom);
    // Starting at minus the half sizes puts the frame's origin at local 0, 0, the point that
    // setBlitWorld turns and zooms about.
    drawTexturedQuad(sx1, sy1, sx2, sy2, -frame.halfWidth, -frame.halfHeight, flipX, flipY, blended ? alpha : 1.0f);
}

void KGraphicD3D9::tiledBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                             float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY)
{
    if (tileCount == 0 || !(zoom > 0.0f) || !deviceReady())
        return;
    const KTiledFrame frame = tiledFrame(sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY);
    // One matrix serves the whole picture. The pieces differ in their local positions, so they
    // turn and zoom together as if they were one quad.
    setBlitWorld(frame, angle, zoom);
    walkTiledBlit(tiles, tileCount, sx1, sy1, sx2, sy2, dx, dy, zoom, flipX, flipY, pivotX, pivotY,
                  [&](const KTiledPiece& piece) {
                      // The selection must come before the piece is drawn, because
                      // drawTexturedQuad divides by the size of the texture bound at that moment.
                      if (blended)
                          selectTileBlendedOwn(piece.texture);
                      else
                          selectTile(piece.texture);
                      drawTexturedQuad(piece.textureX, piece.textureY, piece.textureX + piece.width,
                                       piece.textureY + piece.height, piece.localX, piece.localY, flipX, flipY,
                                       blended ? alpha : 1.0f);
                  });
}

void KGraphicD3D9::blendRegionStretched(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                        float dy2, float alpha, float angle, bool flipX, bool flipY, float pivotX,
                                        float pivotY)
{
    if (!deviceReady())
        return;
    selectTileBlendedOwn(0);
    // The pivot is an offset from the centre of the destination, and the corners are then given
    // relative to it. With dx1 100, dx2 200 and pivotX 10, px is 160 and the quad runs from -60 to
    // 40; at angle 0 the translation of 159.5 brings its left edge to 99.5.
    const float px = dx1 + (dx2 - dx1) / 2.0f + pivotX;
    const float py = dy1 + (dy2 - dy1) / 2.0f + pivotY;
    KMatrix rotation, translation, world;
    matrixRotationZ(&rotation, angle * kDegreesToRadians);
    matrixTranslation(&translation, px - 0.5f, -py + 0.5f, 0.0f);
    matrixMultiply(&world, &rotation, &translation);
    setWorld(world);
    module().worldDirty = true;
    drawTexturedQuadAt(sx1, sy1, sx2, sy2, dx1 - px, dy1 - py, dx2 - px, dy2 - py, flipX, flipY, alpha);
}

void KGraphicD3D9::blendMappedQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                                   float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                                   float dx4, float dy4)
{
    if (!deviceReady())
        return;
    resetWorldIfDirty();
    if (tileCount == 0) {
        const uint32_t colour = packColor(tint[0], tint[1], tint[2], tint[3]);
        selectTileBlendedOwn(0);
        // Read after the selection, since the bound size must be that of this picture's texture.
        const Module& m = module();
        if (!m.boundTexture)
            return;
        const float w = m.boundWidth, h = m.boundHeight;
        // Corners 3 and 4 trade places to turn the outline order into a strip, and their source
        // points move with them.
        const PictureVertex strip[4] = {
            { dx1 - 0.5f, -(dy1 - 0.5f), 0, colour, sx1 / w, sy1 / h },
            { dx2 - 0.5f, -(dy2 - 0.5f), 0, colour, sx2 / w, sy2 / h },
            { dx4 - 0.5f, -(dy4 - 0.5f), 0, colour, sx4 / w, sy4 / h },
            { dx3 - 0.5f, -(dy3 - 0.5f), 0, colour, sx3 / w, sy3 / h },
        };
        drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfPicture, sizeof(PictureVertex));
        return;
    }
    // The current tint travels in the quad because drawTiledQuads sets the picture's tint from
    // whatever quad it is given.
    const KMappedQuad quad { { sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4 },
                             { dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4 },
                             { tint[0], tint[1], tint[2], tint[3] } };
    drawTiledQuads(&quad, 1);
}

void KGraphicD3D9::blendMappedQuads(const KMappedQuad* quads, int count)
{
    if (tileCount == 0 || count <= 0) {
        KGraphic::blendMappedQuads(quads, count);
        return;
    }
    if (!deviceReady()) {
        // Even with nothing drawn, the picture ends up with the last quad's tint, just as it does
        // after the loop in drawTiledQuads.
        const KMappedQuad& last = quads[count - 1];
        setTintColor(last.tint[0], last.tint[1], last.tint[2], last.tint[3]);
        return;
    }
    resetWorldIfDirty();
    drawTiledQuads(quads, count);
}

// Consecutive triangles of one tile go in one draw, whichever quad they
// come from: each carries its quad's tint in its vertices, and the order of
// the triangles is that of the quads drawn one by one, so the device makes
// the same pixels with one set-up for a run instead of one for each piece.
void KGraphicD3D9::drawTiledQuads(const KMappedQuad* quads, int count)
{
    // The vector keeps its storage between calls, so later batches rarely need to allocate. It is
    // cleared on entry and after each flush.
    static thread_local std::vector<PictureVertex> run;
    run.clear();
    // No tile has this index, so the first triangle makes its own selection.
    int runTexture = -1;
    auto flush = [] {
        if (!run.empty())
            drawVertices(D3DPT_TRIANGLELIST, uint32_t(run.size() / 3), run.data(), kFvfPicture, sizeof(PictureVertex));
        run.clear();
    };
    uint32_t colour = 0;
    const std::function<void(const KMappedTriangle&)> add = [&](const KMappedTriangle& t) {
        if (t.texture != runTexture) {
            // The pending vertices belong to the old tile and must go out before another texture
            // is bound. Triangles on tiles 0, 0, 1, 1, 0 make three draws, of two, two and one.
            flush();
            selectTileBlendedOwn(t.texture);
            runTexture = t.texture;
        }
        const Module& m = module();
        // Triangles of a tile without a texture are dropped; the run stays empty and its flush
        // sends nothing.
        if (!m.boundTexture)
            return;
        for (int k = 0; k < 3; k++)
            run.push_back(PictureVertex { t.x[k] - 0.5f, -(t.y[k] - 0.5f), 0, colour, t.u[k] / m.boundWidth,
                                          t.v[k] / m.boundHeight });
    };
    for (int i = 0; i < count; i++) {
        const KMappedQuad& q = quads[i];
        setTintColor(q.tint[0], q.tint[1], q.tint[2], q.tint[3]);
        // The callback reads this variable by reference, so it must be packed before the quad is
        // walked.
        colour = packColor(tint[0], tint[1], tint[2], tint[3]);
        walkMappedQuad(tiles, tileCount, width, height, q.source, q.destination, add);
    }
    // Sends the last run, which no change of tile has pushed out.
    flush();
}

void KGraphicD3D9::blendRegionStretchedMasked(float sx1, float sy1, float sx2, float sy2, KGraphic* mask, float mx1,
                                              float my1, float mx2, float my2, float dx1, float dy1, float dx2,
                                              float dy2, bool flipX, bool flipY)
{
    if (!mask || !deviceReady())
        return;
    // The cast is unchecked: the mask must be a picture of this back end.
    auto* maskPicture = static_cast<KGraphicD3D9*>(mask);
    selectTileBlendedOwn(0);
    resetWorldIfDirty();
    const Module& m = module();
    IDirect3DTexture9* maskTexture = maskPicture->textures.texture(0);
    if (!m.boundTexture || !maskTexture)
        return;
    IDirect3DDevice9* d = device();
    // Stage 1 passes the colour through and multiplies the alpha by the mask's: 0.5 from the
    // picture and 0.5 from the mask give 0.25. These states are set on the device directly, not
    // through the module's cache.
    d->SetTexture(1, maskTexture);
    const uint32_t maskFilter = maskPicture->smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    d->SetSamplerState(1, D3DSAMP_MAGFILTER, maskFilter);
    d->SetSamplerState(1, D3DSAMP_MINFILTER, maskFilter);
    // The mask's wrap code indexes a table of three, so it must be 0, 1 or 2.
    d->SetSamplerState(1, D3DSAMP_ADDRESSU, kDeviceAddress[maskPicture->wrap]);
    d->SetSamplerState(1, D3DSAMP_ADDRESSV, kDeviceAddress[maskPicture->wrap]);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

    float x1 = dx1 - 0.5f, x2 = dx2 - 0.5f, y1 = dy1 - 0.5f, y2 = dy2 - 0.5f;
    // Both sets of texture coordinates keep their places, so a flip mirrors picture and mask
    // together.
    if (flipX)
        std::swap(x1, x2);
    if (flipY)
        std::swap(y1, y2);
    const uint32_t colour = packColor(tint[0], tint[1], tint[2], tint[3]);
    const float u1 = sx1 / m.boundWidth, u2 = sx2 / m.boundWidth, v1 = sy1 / m.boundHeight, v2 = sy2 / m.boundHeight;
    // The module's bound size describes the picture in stage 0, so the mask has to be divided by
    // its own texture size.
    const float mw = maskPicture->textureWidth[0], mh = maskPicture->textureHeight[0];
    const float mu1 = mx1 / mw, mu2 = mx2 / mw, mv1 = my1 / mh, mv2 = my2 / mh;
    const MaskedVertex strip[4] = { { x1, -y1, 0, colour, u1, v1, mu1, mv1 }, { x2, -y1, 0, colour, u2, v1, mu2, mv1 },
                                    { x1, -y2, 0, colour, u1, v2, mu1, mv2 }, { x2, -y2, 0, colour, u2, v2, mu2, mv2 } };
    drawVertices(D3DPT_TRIANGLESTRIP, 2, strip, kFvfMasked, sizeof(MaskedVertex));
    // Stage 1 is shut off again; left on, it would go on masking later draws that use a single
    // texture.
    d->SetTexture(1, nullptr);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

