/*
 * Draws pictures and plain shapes through OpenGL's fixed pipeline and moves their pixels in and
 * out of textures. Loads decode into images, uploadPixels turns those into one or more textures,
 * and each draw selects a texture, then fills the shared quad arrays. The draw state is one object
 * shared by every picture: it remembers the bound texture, its coordinate scales and the colour,
 * so selecting must come before computing coordinates. Callers give y downwards; draws subtract it
 * from flipHeight, since OpenGL's y runs upwards. Code that binds textures around that cache has
 * to reset it afterwards.
 */
#include "engine/graphics/KGraphicGL.h"

#include "engine/graphics/KPictureFile.h"
#include "engine/graphics/KPictureUpload.h"
#include "engine/image/KImage.h"
#include "engine/system/KLog.h"
#include "engine/window/KWindowGL.h"

#include <GL/glext.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace wgl = platform::gl;

namespace {

// OpenGL's factors for the blend codes 0..10.
constexpr GLenum kGLBlend[11] = {
    GL_ZERO,      GL_ONE,           GL_DST_COLOR,          GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,   GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
};
// Indexed directly by the wrap mode, with no clamp as blendFactor has, so the mode must be 0, 1 or
// 2.
constexpr GLint kGLWrap[3] = { GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT };

KGLDrawState& drawState()
{
    return KGLDrawState::instance();
}

// Null while no window is attached to the draw state; the draws test it first and then do nothing.
KWindowGL* window()
{
    return drawState().window;
}

// Codes outside the table are clamped to its ends: -3 gives GL_ZERO and 12 gives
// GL_ONE_MINUS_SRC_COLOR.
GLenum blendFactor(int code)
{
    return kGLBlend[std::clamp(code, 0, 10)];
}

// The active unit's combiner: colour and alpha each an operation on two
// sources (the second unused by a replace).
void combineStage(GLenum colour, GLenum colour0, GLenum colour1, GLenum alpha, GLenum alpha0, GLenum alpha1)
{
    // The sources and operations below take effect only in GL_COMBINE mode. They belong to the
    // active texture unit, so the caller picks the unit first.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(colour));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GLint(colour0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GLint(colour1));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(alpha));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GLint(alpha0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GLint(alpha1));
}

// Unit 0 doubles texture times colour while it lives; the colour carries
// half the brightness, since a vertex colour cannot go past 1. Two passes
// (the picture, then the picture added again) would shade every pixel twice.
class DoubledModulation {
public:
    explicit DoubledModulation(bool on) : on(on)
    {
        if (!on)
            return;
        combineStage(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR, GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR);
        // Only colour is scaled; alpha has its own scale and stays as computed. With brightness
        // 1.5 the vertex colour carries 0.75, and 0.75 times 2 gives 1.5.
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2.0f);
        drawState().combining = true;
    }
    // Puts unit 0 back to plain modulation on every way out of the scope. The scale is texture
    // environment state that outlasts the draw, so left at 2 it would brighten later combined
    // draws.
    ~DoubledModulation()
    {
        if (!on)
            return;
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        drawState().combining = false;
    }
    // A copy would restore the unit a second time, perhaps while the first object's doubling is
    // still wanted.
    DoubledModulation(const DoubledModulation&) = delete;
    DoubledModulation& operator=(const DoubledModulation&) = delete;

private:
    // Fixed at construction, so the destructor undoes exactly what the constructor did.
    bool on;
};

} // namespace

KDeviceObjectList<KGraphicGL>& KGraphicGL::pictures()
{
    // Made on first use, which happens inside the first picture's constructor. The list is
    // therefore complete before any static picture is, and is destroyed after it, so every
    // destructor can still unlink.
    static KDeviceObjectList<KGraphicGL> list;
    return list;
}

void KGraphicGL::freeAllPictures()
{
    // The pictures stay linked and alive; they only lose their textures and can be loaded again.
    pictures().forEach([](KGraphicGL* picture) { picture->freePicture(); });
}

KGraphicGL::KGraphicGL()
{
    // Every slot starts pending, because a new texture has OpenGL's default filter and wrap until
    // bindTexture sets the picture's own.
    std::fill(std::begin(filterPending), std::end(filterPending), true);
    std::fill(std::begin(wrapPending), std::end(wrapPending), true);
    pictures().link(this);
}

KGraphicGL::~KGraphicGL()
{
    KGLDrawState& state = drawState();
    // Takes this picture out of the list of active targets so that no dangling pointer stays
    // there. The later entries move down one: A, this, B with count 3 becomes A, B with count 2.
    // Stepping i back then examines the entry that moved into the gap.
    for (int i = 0; i < state.targetCount; i++)
        if (state.targets[i] == this) {
            std::copy(state.targets + i + 1, state.targets + state.targetCount, state.targets + i);
            state.targetCount--;
            i--;
        }
    freePicture();
    callerPixels = nullptr;
    width = height = 0.0f;
    pictures().unlink(this);
}

// Setters: the new filter or wrap reaches each texture at its next bind.

void KGraphicGL::markFilterPending()
{
    // Only flags are set here, so no texture has to be bound and no OpenGL call is made;
    // bindTexture does the work.
    for (int i = 0; i < textureCount; i++)
        filterPending[i] = true;
}

void KGraphicGL::setMipmaps(bool enable)
{
    // The comparison needs the old value, so it comes before the base class is told the new one.
    // Switching mipmaps on adds no levels here: a texture uploaded with a single level keeps its
    // plain filter, as currentFilter checks the level count.
    if (enable != mipmaps)
        markFilterPending();
    KGraphic::setMipmaps(enable);
}

void KGraphicGL::setSmoothFiltering(bool on)
{
    KGraphic::setSmoothFiltering(on);
    markFilterPending();
}

void KGraphicGL::setTextureWrapMode(int mode)
{
    KGraphic::setTextureWrapMode(mode);
    for (int i = 0; i < textureCount; i++)
        wrapPending[i] = true;
}

// Gives the minifying filter. With smooth filtering and mipmaps on, a texture of one level gets
// GL_LINEAR and one of several levels gets GL_LINEAR_MIPMAP_LINEAR.
GLint KGraphicGL::currentFilter(int tile) const
{
    // A texture without its smaller levels would be incomplete under a
    // mipmap filter and draw nothing: such textures filter without them.
    bool mipmapped = mipmaps && textures.levels(tile) > 1;
    if (smooth)
        return mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    return mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
}

bool KGraphicGL::blitColourActive() const
{
    // A tint whose four parts are all 1 or more counts as none, and the draws then use white.
    return tint[0] < 1.0f || tint[1] < 1.0f || tint[2] < 1.0f || tint[3] < 1.0f;
}

// Returns whether this class will do the brightening itself. A factor of 1 is accepted even
// without a window; otherwise only factors above 1 and up to 2 can be, since the combiner doubles
// at most. So 1.5 may be accepted, while 0.8 and 2.5 are refused, and a refusal leaves the stored
// brightness as it was.
bool KGraphicGL::setBrightness(float factor)
{
    if (factor == 1.0f) {
        brightness = 1.0f;
        return true;
    }
    // With the plain programs the picture and the picture added again, each
    // run on bytes by a processor-side driver, cost less than one doubled
    // pass of the fixed pipeline: the caller then draws the two.
    const KWindowGL* target = window();
    // Written as a negated range so that a NaN factor is refused too.
    if (!(factor > 1.0f && factor <= 2.0f) || !target || target->hasPixelShader() || drawState().plainProgram != 0)
        return false;
    brightness = factor;
    return true;
}

bool KGraphicGL::brighterPass() const
{
    // The window is tested again at draw time, since it may have changed after setBrightness
    // accepted the factor.
    return brightness > 1.0f && window() && !window()->hasPixelShader();
}

// Binding

void KGraphicGL::bindTexture(int tile)
{
    KGLDrawState& state = drawState();
    GLint name = textures.name(tile);
    // Binding is skipped when the cache already holds this texture. A name of -1 means the tile
    // has no texture.
    if (name != state.boundTexture) {
        if (name == -1) {
            state.unbindTexture();
        } else {
            GLenum target = textures.target(tile);
            // With nothing bound the coordinate array is off, so it is switched on with the first
            // texture.
            if (state.boundTexture == -1)
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // Only one of the two targets may stay enabled: with both on, OpenGL gives the
            // rectangle target precedence and a 2D texture would not show.
            if (static_cast<GLint>(target) != state.boundTarget) {
                glDisable(GL_TEXTURE_2D);
                glDisable(GL_TEXTURE_RECTANGLE);
                glEnable(target);
                state.boundTarget = static_cast<GLint>(target);
            }
            glBindTexture(target, static_cast<GLuint>(name));
            state.boundTexture = name;
            // Rectangle textures are addressed in texels, 2D textures from 0 to 1. The draws
            // divide by these scales: x = 64 in a 2D texture 256 wide becomes 0.25, and in a
            // rectangle texture it stays 64.
            bool rectangle = target == GL_TEXTURE_RECTANGLE;
            state.textureScaleX = rectangle ? 1.0f : textureWidth[tile];
            state.textureScaleY = rectangle ? 1.0f : textureHeight[tile];
        }
    }
    if (name == -1)
        return;
    // Done outside the name test above, so a filter or wrap changed while the texture was already
    // bound still reaches it. glTexParameteri acts on the bound texture, hence after the bind.
    GLenum target = textures.target(tile);
    if (filterPending[tile]) {
        GLint filter = currentFilter(tile);
        // Magnification knows no mipmap filters and OpenGL rejects them there, so each is reduced
        // to its plain form.
        GLint magnify = filter == GL_LINEAR_MIPMAP_LINEAR ? GL_LINEAR
            : filter == GL_NEAREST_MIPMAP_NEAREST        ? GL_NEAREST
                                                         : filter;
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnify);
        filterPending[tile] = false;
    }
    if (wrapPending[tile]) {
        // Rectangle textures cannot repeat or mirror.
        GLint mode = target == GL_TEXTURE_RECTANGLE ? GL_CLAMP_TO_EDGE : kGLWrap[wrap];
        glTexParameteri(target, GL_TEXTURE_WRAP_S, mode);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, mode);
        wrapPending[tile] = false;
    }
}

// A cover is spent on its picture's first draw, which must then hide what
// it was said to: drawn see-through, the frame misses what was left out.
void KGraphicGL::uncover(bool blended, float alpha)
{
    KGLDrawState& state = drawState();
    // The removal is part of the test: it spends the cover even when the draw is not blended. An
    // unblended draw hides whatever is beneath it, so there is nothing more to check.
    if (state.hidden.empty() || !state.hidden.remove(this) || !blended)
        return;
    // Only ordinary alpha blending at full strength passes. A tint alpha of 1 drawn with alpha 0.5
    // gives 0.5 and is logged; the draw itself still goes ahead.
    if (tint[3] * alpha < 1.0f || blendFactor(sourceBlend) != GL_SRC_ALPHA
        || blendFactor(destinationBlend) != GL_ONE_MINUS_SRC_ALPHA)
        logMessage("OpenGL: a picture said to cover the frame was drawn see-through");
}

// Prepares an unblended draw: the tint still colours the picture, but its alpha does not mix it
// with the frame.
void KGraphicGL::selectTile(int tile)
{
    uncover(false, 1.0f);
    bindTexture(tile);
    glDisable(GL_BLEND);
    KGLDrawState& state = drawState();
    if (blitColourActive())
        state.useColour(tint[0], tint[1], tint[2], tint[3]);
    else
        state.useWhite();
}

// Prepares a blended draw from one texture. With brighter set, a DoubledModulation must be alive,
// or the picture comes out at half the intended brightness.
void KGraphicGL::selectTileBlended(int tile, float alpha, bool brighter)
{
    uncover(true, alpha);
    bindTexture(tile);
    KGLDrawState& state = drawState();
    state.useFactors(blendFactor(sourceBlend), blendFactor(destinationBlend));
    if (brighter) {
        // Halved to make up for the doubling in unit 0: brightness 1.6 and tint 0.5 give 0.4,
        // which doubles to 0.8, or 0.5 times 1.6. Alpha is not doubled, so it is not halved.
        const float half = brightness / 2.0f;
        state.useColour(tint[0] * half, tint[1] * half, tint[2] * half, tint[3] * alpha);
    } else if (blitColourActive())
        state.useColour(tint[0], tint[1], tint[2], tint[3] * alpha);
    else if (alpha < 1.0f)
        state.useColour(1.0f, 1.0f, 1.0f, alpha);
    else
        state.useWhite();
}

void KGraphicGL::selectUntextured()
{
    uncover(false, 1.0f);
    KGLDrawState& state = drawState();
    // Without this the last picture's texture would still modulate the shape's colour.
    state.unbindTexture();
    state.useFactors(blendFactor(sourceBlend), blendFactor(destinationBlend));
}

// Drawing

void KGraphicGL::drawTexturedQuad(float sx1, float sy1, float sx2, float sy2, float x, float yTop, bool flipX,
                                  bool flipY)
{
    // Draws at the source's own size. The height is subtracted because y is already flipped: a
    // source 32 high with its top at 480 ends at 448.
    drawTexturedQuadBetween(sx1, sy1, sx2, sy2, x, yTop, x + (sx2 - sx1), yTop - (sy2 - sy1), flipX, flipY);
}

void KGraphicGL::drawTexturedQuadBetween(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2,
                                         float y2, bool flipX, bool flipY)
{
    KGLDrawState& state = drawState();
    // The selected tile had no texture, so its scales were not set and there is nothing to draw.
    if (state.boundTexture == -1)
        return;
    // Flipping exchanges the destination edges and leaves the texture coordinates alone, so the
    // quad covers the same area with its picture mirrored.
    if (flipX)
        std::swap(x1, x2);
    if (flipY)
        std::swap(y1, y2);
    // Comes before the shared quad arrays are overwritten, as in every draw here that fills them.
    state.releaseBatch();
    float u1 = sx1 / state.textureScaleX, u2 = sx2 / state.textureScaleX;
    float v1 = sy1 / state.textureScaleY, v2 = sy2 / state.textureScaleY;
    // The corners go top left, top right, bottom left, bottom right, in the same order in both
    // arrays.
    const GLfloat coords[8] = { u1, v1, u2, v1, u1, v2, u2, v2 };
    const GLfloat positions[8] = { x1, y1, x2, y1, x1, y2, x2, y2 };
    std::copy(coords, coords + 8, state.quadTexCoords);
    std::copy(positions, positions + 8, state.quadPositions);
    state.drawQuad();
}

// Takes points with y downwards and flips each one: at flip height 600, y = 100 becomes 500. The
// points go into the shared quad arrays, so count must not exceed four.
void KGraphicGL::untexturedDraw(GLenum mode, const GLfloat* points, int count, float red, float green, float blue,
                                float alpha)
{
    if (alpha <= 0.0f || !window())
        return;
    selectUntextured();
    KGLDrawState& state = drawState();
    state.useColour(red, green, blue, alpha);
    state.releaseBatch();
    for (int i = 0; i < count; i++) {
        state.quadPositions[2 * i] = points[2 * i];
        state.quadPositions[2 * i + 1] = state.flipHeight - points[2 * i + 1];
    }
    glDrawArrays(mode, 0, count);
}

void KGraphicGL::drawPoint(float x, float y, float red, float green, float blue, float alpha)
{
    // A point on a pixel corner goes to the pixel below it once y is
    // flipped: aimed at the centre of the pixel whose corner it names, it
    // lands where the Direct3D back ends put it, on the screen and in targets.
    const GLfloat points[2] = { x + 0.5f, y + 0.5f };
    // At flip height 600, the point (10, 20) is drawn at (10.5, 579.5), the centre of the pixel in
    // row 579 from the bottom, which is row 20 from the top.
    untexturedDraw(GL_POINTS, points, 1, red, green, blue, alpha);
}

void KGraphicGL::drawLine(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    const GLfloat points[4] = { x1, y1, x2, y2 };
    untexturedDraw(GL_LINES, points, 2, red, green, blue, alpha);
}

void KGraphicGL::drawRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    const GLfloat points[8] = { x1, y1, x2, y1, x1, y2, x2, y2 };
    untexturedDraw(GL_TRIANGLE_STRIP, points, 4, red, green, blue, alpha);
}

void KGraphicGL::drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float red,
                          float green, float blue, float alpha)
{
    // The caller gives the corners in order around the edge, while a strip zigzags. The last two
    // are exchanged; otherwise the two triangles would cross like a bow tie.
    const GLfloat points[8] = { x1, y1, x2, y2, x4, y4, x3, y3 };
    untexturedDraw(GL_TRIANGLE_STRIP, points, 4, red, green, blue, alpha);
}

void KGraphicGL::copyRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY)
{
    copyRegionF(sx1, sy1, sx2, sy2, dx, dy, flipX, flipY);
}

void KGraphicGL::copyRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY)
{
    if (!window())
        return;
    if (tileCount > 0) {
        // The tiled path without any transformation: angle 0, zoom 1, no pivot. The alpha of 1
        // goes unused because the draw is not blended.
        tiledBlit(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, 1.0f, false, flipX, flipY, 0.0f, 0.0f);
        return;
    }
    // Must precede the quad, which reads the texture scales that this selection sets.
    selectTile(0);
    drawTexturedQuad(sx1, sy1, sx2, sy2, dx, drawState().flipHeight - dy, flipX, flipY);
}

void KGraphicGL::blendRegion(float sx1, float sy1, float sx2, float sy2, short dx, short dy, bool flipX, bool flipY)
{
    blendRegionF(sx1, sy1, sx2, sy2, dx, dy, flipX, flipY);
}

void KGraphicGL::blendRegionF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY)
{
    if (!window())
        return;
    if (tileCount > 0) {
        tiledBlit(sx1, sy1, sx2, sy2, dx, dy, 0.0f, 1.0f, 1.0f, true, flipX, flipY, 0.0f, 0.0f);
        return;
    }
    selectTileBlended(0, 1.0f);
    drawTexturedQuad(sx1, sy1, sx2, sy2, dx, drawState().flipHeight - dy, flipX, flipY);
}

void KGraphicGL::transformedBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                                 float zoom, float alpha, bool blended, bool flipX, bool flipY, float pivotX,
                                 float pivotY)
{
    // The negated comparisons also turn away NaN. Alpha is tested only for blended draws, since an
    // unblended one ignores it.
    if (!window() || !(zoom > 0.0f) || (blended && !(alpha > 0.0f)))
        return;
    if (tileCount > 0) {
        tiledBlit(sx1, sy1, sx2, sy2, dx, dy, angle, zoom, alpha, blended, flipX, flipY, pivotX, pivotY);
        return;
    }
    if (blended)
        selectTileBlended(0, alpha);
    else
        selectTile(0);
    // The draw turns and zooms about the region's centre, moved by the pivot. A 100 by 50 region
    // at (200, 100) with no pivot and flip height 600 gives halves of 50 and 25, puts the origin
    // at (250, 475), and draws the quad from (-50, 25) to (50, -25) around it.
    float halfW = (sx2 - sx1) / 2.0f + pivotX;
    float halfH = (sy2 - sy1) / 2.0f + pivotY;
    glPushMatrix();
    // OpenGL applies the last call first: the quad is zoomed and turned about its own origin, then
    // moved into place. Another order would swing it around the corner of the frame.
    glTranslatef(dx + halfW, drawState().flipHeight - dy - halfH, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(zoom, zoom, 1.0f);
    drawTexturedQuad(sx1, sy1, sx2, sy2, -halfW, halfH, flipX, flipY);
    glPopMatrix();
}

void KGraphicGL::tiledBlit(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle, float zoom,
                           float alpha, bool blended, bool flipX, bool flipY, float pivotX, float pivotY)
{
    if (!window() || tileCount == 0 || !(zoom > 0.0f) || (blended && !(alpha > 0.0f)))
        return;
    const KTiledFrame frame = tiledFrame(sx1, sy1, sx2, sy2, dx, dy, pivotX, pivotY);
    // One matrix serves all the pieces, so they turn and zoom together as a single picture.
    glPushMatrix();
    glTranslatef(frame.originX, drawState().flipHeight - frame.originY, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(zoom, zoom, 1.0f);
    // Each piece may lie in a different texture, so it is selected before its quad is drawn. Local
    // positions run downwards from the shared origin, hence the negated y.
    walkTiledBlit(tiles, tileCount, sx1, sy1, sx2, sy2, dx, dy, zoom, flipX, flipY, pivotX, pivotY,
                  [&](const KTiledPiece& piece) {
                      if (blended)
                          selectTileBlended(piece.texture, alpha);
                      else
                          selectTile(piece.texture);
                      drawTexturedQuad(piece.textureX, piece.textureY, piece.textureX + piece.width,
                                       piece.textureY + piece.height, piece.localX, -piece.localY, flipX, flipY);
                  });
    glPopMatrix();
}

void KGraphicGL::blendRegionStretched(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                      float dy2, float alpha, float angle, bool flipX, bool flipY, float pivotX,
                                      float pivotY)
{
    if (!window() || !(alpha > 0.0f))
        return;
    selectTileBlended(0, alpha);
    // Here the halves come from the destination size, as the stretch lies in the quad and not in
    // the matrix. A destination 100 wide with pivotX 10 gives halfW 60 and runs from -60 to 40:
    // the centre of rotation moves, the width stays 100.
    float halfW = (dx2 - dx1) / 2.0f + pivotX;
    float halfH = (dy2 - dy1) / 2.0f + pivotY;
    glPushMatrix();
    glTranslatef(dx1 + halfW, drawState().flipHeight - dy1 - halfH, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    drawTexturedQuadBetween(sx1, sy1, sx2, sy2, -halfW, halfH, dx2 - dx1 - halfW, halfH - (dy2 - dy1), flipX, flipY);
    glPopMatrix();
}

void KGraphicGL::blendMappedQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                                 float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                                 float dx4, float dy4)
{
    if (!window())
        return;
    // One answer drives both the doubling and the halved colour, so the two cannot disagree within
    // a draw.
    const bool brighter = brighterPass();
    // A named object, so the doubling lasts through every triangle below and ends at each return.
    const DoubledModulation doubled(brighter);
    KGLDrawState& state = drawState();
    float h = state.flipHeight;
    if (tileCount == 0) {
        selectTileBlended(0, 1.0f, brighter);
        if (state.boundTexture == -1)
            return;
        state.releaseBatch();
        const float sx = state.textureScaleX, sy = state.textureScaleY;
        // Corners 3 and 4 trade places here and in the positions, turning the order around the
        // edge into strip order.
        const GLfloat coords[8] = { sx1 / sx, sy1 / sy, sx2 / sx, sy2 / sy, sx4 / sx, sy4 / sy, sx3 / sx, sy3 / sy };
        const GLfloat positions[8] = { dx1, h - dy1, dx2, h - dy2, dx4, h - dy4, dx3, h - dy3 };
        std::copy(coords, coords + 8, state.quadTexCoords);
        std::copy(positions, positions + 8, state.quadPositions);
        // Kept in the caller's corner order and in picture pixels, unlike the arrays above.
        const float source[8] = { sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4 };
        // Blending an opaque picture by its own alpha gives the picture: a
        // processor-side driver then need not read the frame under it.
        if (coverage.opaque() && tint[3] >= 1.0f && state.boundSource == GL_SRC_ALPHA
            && state.boundDestination == GL_ONE_MINUS_SRC_ALPHA && !window()->hasPixelShader())
            glDisable(GL_BLEND);
        drawStripOverCoverage(source);
        return;
    }
    const float source[8] = { sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4 };
    const float destination[8] = { dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4 };
    // A quad across several textures arrives as triangles, each within one texture. The return
    // inside skips just that triangle, and the divisions follow the selection because the scales
    // belong to the bound texture.
    walkMappedQuad(tiles, tileCount, width, height, source, destination, [&](const KMappedTriangle& t) {
        selectTileBlended(t.texture, 1.0f, brighter);
        if (state.boundTexture == -1)
            return;
        state.releaseBatch();
        // Three of the four quad slots carry the triangle.
        for (int k = 0; k < 3; k++) {
            state.quadTexCoords[2 * k] = t.u[k] / state.textureScaleX;
            state.quadTexCoords[2 * k + 1] = t.v[k] / state.textureScaleY;
            state.quadPositions[2 * k] = t.x[k];
            state.quadPositions[2 * k + 1] = h - t.y[k];
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
    });
}

void KGraphicGL::blendRegionStretchedMasked(float sx1, float sy1, float sx2, float sy2, KGraphic* mask, float mx1,
                                            float my1, float mx2, float my2, float dx1, float dy1, float dx2,
                                            float dy2, bool flipX, bool flipY)
{
    KWindowGL* target = window();
    // The mask needs a second texture unit; without one nothing is drawn.
    if (!mask || !target || !target->extensions().multitexture)
        return;
    // The cast is unchecked: the mask must be a picture of this same back end.
    auto* maskPicture = static_cast<KGraphicGL*>(mask);
    const KGLExtensions& gl = target->extensions();
    KGLDrawState& state = drawState();
    // Unit 0: this picture's texture 0, through the shared state.
    selectTileBlended(0, 1.0f);
    GLint maskName = maskPicture->textures.name(0);
    // Tested before unit 1 is touched, so leaving here needs no clean-up of that unit.
    if (state.boundTexture == -1 || maskName == -1)
        return;
    state.releaseBatch();
    float h = state.flipHeight;
    float x1 = dx1, x2 = dx2, y1 = h - dy1, y2 = h - dy2;
    if (flipX)
        std::swap(x1, x2);
    if (flipY)
        std::swap(y1, y2);
    const float u1 = sx1 / state.textureScaleX, u2 = sx2 / state.textureScaleX;
    const float v1 = sy1 / state.textureScaleY, v2 = sy2 / state.textureScaleY;
    GLenum maskTarget = maskPicture->textures.target(0);
    // The mask's coordinates use its own target and size, because the shared scales describe the
    // texture in unit 0.
    bool maskRectangle = maskTarget == GL_TEXTURE_RECTANGLE;
    const float mw = maskRectangle ? 1.0f : maskPicture->textureWidth[0];
    const float mh = maskRectangle ? 1.0f : maskPicture->textureHeight[0];
    const GLfloat coords[8] = { u1, v1, u2, v1, u1, v2, u2, v2 };
    // The mask has no flip of its own: flips exchanged the positions, so picture and mask are
    // mirrored together.
    const GLfloat maskCoords[8] = { mx1 / mw, my1 / mh, mx2 / mw, my1 / mh, mx1 / mw, my2 / mh, mx2 / mw, my2 / mh };
    const GLfloat positions[8] = { x1, y1, x2, y1, x1, y2, x2, y2 };
    std::copy(coords, coords + 8, state.quadTexCoords);
    std::copy(maskCoords, maskCoords + 8, state.quadTexCoords1);
    std::copy(positions, positions + 8, state.quadPositions);

    // Unit 1: the mask's texture 0; colour from unit 0, alpha times the mask's.
    gl.glActiveTextureARB(GL_TEXTURE1);
    glEnable(maskTarget);
    glBindTexture(maskTarget, static_cast<GLuint>(maskName));
    // The mask is bound here without bindTexture, so its flags are raised to have the next
    // ordinary bind set filter and wrap again.
    maskPicture->filterPending[0] = maskPicture->wrapPending[0] = true;
    GLint maskFilter = maskPicture->currentFilter(0);
    glTexParameteri(maskTarget, GL_TEXTURE_MIN_FILTER, maskFilter);
    glTexParameteri(maskTarget, GL_TEXTURE_MAG_FILTER, maskPicture->smooth ? GL_LINEAR : GL_NEAREST);
    GLint maskWrap = maskRectangle ? GL_CLAMP_TO_EDGE : kGLWrap[maskPicture->wrap];
    glTexParameteri(maskTarget, GL_TEXTURE_WRAP_S, maskWrap);
    glTexParameteri(maskTarget, GL_TEXTURE_WRAP_T, maskWrap);
    // Colour passes through from unit 0 and only alpha is multiplied: a picture alpha of 0.5 under
    // a mask alpha of 0.5 gives 0.25.
    combineStage(GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
    // The client unit, which owns the coordinate array, is selected separately from the active
    // unit, which owns the binding and the combiner.
    gl.glClientActiveTextureARB(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, state.quadTexCoords1);
    gl.glClientActiveTextureARB(GL_TEXTURE0);
    glColor4f(tint[0], tint[1], tint[2], tint[3]);

    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    gl.glClientActiveTextureARB(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glClientActiveTextureARB(GL_TEXTURE0);
    // Unit 1 must still be active here; after the switch back, this would turn off the texture of
    // unit 0 instead.
    glDisable(maskTarget);
    gl.glActiveTextureARB(GL_TEXTURE0);
    state.pointAtQuadArrays();
    // The colour was set directly, so OpenGL and the remembered flag are brought back to white
    // together.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    state.colourNotWhite = false;
}

// Pictures from pixels and from the back buffer

bool KGraphicGL::uploadPixels(const uint32_t* pixels, const uint32_t* mask, int pictureWidth, int pictureHeight,
                              bool allowTiling, const TileRecord* tileList, int compression, size_t blockBytes)
{
    KWindowGL* target = window();
    if (!target)
        return false;
    // The upload works from the picture's flags, so callers set trueColor and hasAlpha before
    // coming here.
    textures.setPictureFlags(trueColor, hasAlpha);
    textures.setNonSquareTextures(target->extensions().nonSquareTextures);
    KUploadRequest request;
    request.pixels = pixels;
    request.mask = mask;
    // Blocks of a compressed file are refused by the upload: this back end
    // has no compressed path.
    request.compression = compression;
    request.blocks = reinterpret_cast<const uint8_t*>(pixels);
    request.blockBytes = blockBytes;
    request.width = pictureWidth;
    request.height = pictureHeight;
    request.allowTiling = allowTiling;
    request.tiles = tileList;
    request.hasAlpha = hasAlpha;
    request.mipmaps = mipmaps;
    request.colorKeyOn = colorKeyOn;
    request.colorKey = colorKeyValue;
    // KImage resizes in place, so it works on a heap copy and the caller's pixels stay as they
    // were. The result is sized from the image after the resize.
    request.resize = [](const uint32_t* source, int w, int h, int newWidth, int newHeight) {
        KImage image;
        auto* copy = new uint32_t[size_t(w) * size_t(h)];
        std::copy(source, source + size_t(w) * size_t(h), copy);
        image.setImage(w, h, true, copy);
        image.resizeImage(newWidth, newHeight);
        const uint32_t* resized = image.getPixels();
        return std::vector<uint32_t>(resized, resized + size_t(image.getWidth()) * size_t(image.getHeight()));
    };
    KUploadLayout layout;
    const bool ok = KPictureUpload::upload(request, textures, &layout);
    // The layout is taken over even when the upload fails, so the counts match what the upload
    // reported.
    textureCount = layout.textureCount;
    for (int i = 0; i < kMaxPictureTextures; i++) {
        // Unused slots get a size of 1, so dividing by them changes nothing.
        textureWidth[i] = i < textureCount ? float(layout.textureWidth[i]) : 1.0f;
        textureHeight[i] = i < textureCount ? float(layout.textureHeight[i]) : 1.0f;
        filterPending[i] = wrapPending[i] = true;
    }
    tileCount = layout.tileCount;
    std::copy(layout.tiles, layout.tiles + kMaxTileRecords, tiles);
    // Only a picture whose one texture holds its pixels as they are: a mask
    // replaces the alpha, and a resized or tiled picture maps differently.
    coverage.forget();
    if (ok && hasAlpha && !mask && textureCount == 1 && tileCount == 0 && target->extensions().nonSquareTextures
        && textureWidth[0] >= float(pictureWidth) && textureHeight[0] >= float(pictureHeight))
        coverage.build(pixels, pictureWidth, pictureHeight);
    // Nothing is bound afterwards.
    KGLDrawState& state = drawState();
    // The upload may bind textures without the cache knowing. The value -2 is neither a texture
    // name nor the -1 of nothing bound, so no stale value can pass for the current binding.
    state.boundTexture = -2;
    state.unbindTexture();
    return ok;
}

// Loads. The OpenGL back end keeps no file names: its textures are never
// lost, so nothing is rebuilt from files.

bool KGraphicGL::loadPicture(const char* name, bool wantTrueColor, bool wantAlpha, bool allowTiling, int loadMode,
                             const TileRecord* tileList)
{
    std::unique_ptr<uint8_t[]> buffer;
    int size = 0;
    // kUploadDecoded reads no file: its pixels were decoded by an earlier call, and an empty
    // buffer is passed on.
    if (!isLoadMode(loadMode) || (loadMode != kUploadDecoded && !readFile(name, buffer, size)))
        return false;
    return loadFromMemory(name, buffer.get(), size, nullptr, nullptr, 0, wantTrueColor, wantAlpha, allowTiling,
                          loadMode, tileList);
}

bool KGraphicGL::loadPictureFromPtr(const char* name, const unsigned char* data, int size, bool wantTrueColor,
                                    bool wantAlpha, bool allowTiling, int loadMode, const TileRecord* tileList)
{
    return loadFromMemory(name, data, size, nullptr, nullptr, 0, wantTrueColor, wantAlpha, allowTiling, loadMode,
                          tileList);
}

bool KGraphicGL::loadPictureWithMask(const char* name, const char* maskName, bool wantTrueColor, bool allowTiling,
                                     int loadMode, const TileRecord* tileList)
{
    std::unique_ptr<uint8_t[]> buffer, maskBuffer;
    int size = 0, maskSize = 0;
    if (!isLoadMode(loadMode)
        || (loadMode != kUploadDecoded
            && (!readFile(name, buffer, size) || !readFile(maskName, maskBuffer, maskSize))))
        return false;
    // Alpha is always asked for, since the mask provides it.
    return loadFromMemory(name, buffer.get(), size, maskName, maskBuffer.get(), maskSize, wantTrueColor, true,
                          allowTiling, loadMode, tileList);
}

bool KGraphicGL::loadPictureWithMaskFromPtr(const char* name, const unsigned char* data, int size,
                                            const char* maskName, const unsigned char* maskData, int maskSize,
                                            bool wantTrueColor, bool allowTiling, int loadMode,
                                            const TileRecord* tileList)
{
    return loadFromMemory(name, data, size, maskName ? maskName : "", maskData, maskSize, wantTrueColor, true,
                          allowTiling, loadMode, tileList);
}

// All loads meet here. kLoadAndUpload does everything in one call; kDecodeOnly stops once the
// decoded images are filled, and a later kUploadDecoded call picks them up from there.
bool KGraphicGL::loadFromMemory(const char* name, const unsigned char* data, int size, const char* maskName,
                                const unsigned char* maskData, int maskSize, bool wantTrueColor, bool wantAlpha,
                                bool allowTiling, int loadMode, const TileRecord* tileList)
{
    if (!isLoadMode(loadMode))
        return false;
    // Decoding alone touches no OpenGL state: it may run on the loading
    // thread; what a picture had goes at the upload, on the drawing thread.
    if (loadMode == kLoadAndUpload)
        freePicture();
    if (loadMode != kUploadDecoded
        && !decodeSources("OpenGL", name, data, size, maskName, maskData, maskSize, wantTrueColor, wantAlpha))
        return false;
    if (loadMode == kDecodeOnly)
        return true;
    // Reached with no pixels when kUploadDecoded comes without a decode before it; the picture
    // then keeps what it had.
    if (!decoded.getPixels())
        return false;
    const bool withMask = decodedMask.getPixels() != nullptr;
    // Alpha that was asked for is dropped when no mask, alpha channel or colour key can supply it.
    // This has to come before the upload, which reads the flag.
    if (!withMask && !decoded.hasAlpha() && !colorKeyOn)
        hasAlpha = false;
    // Needed for kUploadDecoded, which skipped the earlier release; after kLoadAndUpload it finds
    // nothing left to free.
    freePicture();
    // Otherwise refreshPicture would later put the old caller's array over the loaded picture.
    callerPixels = nullptr;
    const bool ok = uploadPixels(decoded.getPixels(), withMask ? decodedMask.getPixels() : nullptr,
                                 decoded.getWidth(), decoded.getHeight(), allowTiling, tileList,
                                 int(decoded.getCompression()), decoded.getByteCount());
    // Freed whether or not the upload worked, so another kUploadDecoded needs a new decode first.
    decoded.freePixels();
    decodedMask.freePixels();
    return ok;
}

bool KGraphicGL::makePictureFromArray(const uint32_t* pixels, int pictureWidth, int pictureHeight,
                                      bool wantTrueColor, bool wantAlpha, bool allowTiling, const TileRecord* tileList)
{
    if (!pixels || pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    trueColor = wantTrueColor;
    hasAlpha = wantAlpha;
    width = float(pictureWidth);
    height = float(pictureHeight);
    if (!uploadPixels(pixels, nullptr, pictureWidth, pictureHeight, allowTiling, tileList))
        return false;
    // Only the pointer is kept, not a copy. The caller's array must stay alive and keep its size
    // for as long as refreshPicture may be called.
    callerPixels = pixels;
    return true;
}

void KGraphicGL::refreshPicture()
{
    if (!callerPixels)
        return;
    // A separate list, because uploadPixels overwrites tiles with the new layout. It has one
    // record more than tiles can hold, so a zeroed record always follows the last one copied.
    TileRecord list[kMaxTileRecords + 1] = {};
    std::copy(tiles, tiles + tileCount, list);
    uploadPixels(callerPixels, nullptr, int(width), int(height), tileCount > 0, tileCount > 0 ? list : nullptr);
}

void KGraphicGL::freePicture()
{
    // The coverage describes pixels that are about to go, so it is dropped with them. Width,
    // height and callerPixels are left alone, which lets refreshPicture upload the array again.
    coverage.forget();
    releaseTarget();
    textures.releaseTexturesFrom(0);
    for (int i = 0; i < kMaxPictureTextures; i++)
        textureWidth[i] = textureHeight[i] = 1.0f;
    textureCount = 0;
    tileCount = 0;
    isRenderTarget = false;
}

bool KGraphicGL::copyFromBackBuffer(KPixelFilter filter, bool allowTiling, const TileRecord* tileList)
{
    KWindowGL* target = window();
    if (!target)
        return false;
    freePicture();
    int x = 0, y = 0, w = 0, h = 0;
    target->getGameViewport(&x, &y, &w, &h);
    uint32_t* pixels = target->readGameArea(filter);
    if (!pixels)
        return false;
    KImage image;
    image.setImage(w, h, false, pixels);
    // With aspect correction the area read can differ in size from the window, so it is stretched
    // to the window's size. Width and height are taken afterwards and describe the stretched
    // image.
    if (target->isAspectCorrected())
        image.resizeImage(target->getWindowWidth(), target->getWindowHeight());
    width = float(image.getWidth());
    height = float(image.getHeight());
    // Set before the upload, which reads both flags; a copy of the screen is treated as opaque.
    trueColor = true;
    hasAlpha = false;
    uploadPixels(image.getPixels(), nullptr, image.getWidth(), image.getHeight(), allowTiling, tileList);
    return true;
}

// Reading back

bool KGraphicGL::readPicture(std::vector<uint32_t>& pixels)
{
    bool ok = false;
    pixels = KPictureUpload::readBack(int(width), int(height), uploadLayout(), textures, &ok);
    // Reading back may bind textures too, so the cache is reset as after an upload.
    drawState().boundTexture = -2;
    drawState().unbindTexture();
    // A picture without textures counts as a failure, even if the read itself reported none.
    return ok && textureCount > 0;
}

bool KGraphicGL::savePicture(const char* fileName, int imageFormat)
{
    std::vector<uint32_t> pixels;
    // A picture that cannot be read back is not written as an empty image.
    if (!readPicture(pixels) || pixels.empty()) {
        logMessage("OpenGL: cannot read the picture back for savePicture, ERROR");
        return false;
    }
    // The image is given its own heap array, apart from the vector, which frees its storage on
    // return.
    auto* copy = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), copy);
    KImage image;
    image.setImage(int(width), int(height), hasAlpha, copy);
    return writePictureFile(image, imageFormat, fileName, "OpenGL", "savePicture");
}

// Follows the rule of bindTexture: the texture's width for a 2D texture, 1 for a rectangle one,
// whose coordinates are already texels.
float KGraphicGL::getTextureScaleU()
{
    return textures.target(0) == GL_TEXTURE_2D ? textureWidth[0] : 1.0f;
}

float KGraphicGL::getTextureScaleV()
{
    return textures.target(0) == GL_TEXTURE_2D ? textureHeight[0] : 1.0f;
}
