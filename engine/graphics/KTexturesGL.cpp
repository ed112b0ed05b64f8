#include "engine/graphics/KTexturesGL.h"

#include "engine/graphics/KGLDrawState.h"
#include "engine/graphics/KTexelFormat.h"

#include <GL/glext.h>

#include <algorithm>

namespace {
int levelSide(int side, int level)
{
    return std::max(1, side >> level);
}

// The upload binds textures behind the drawing state's back: the next draw
// binds again.
void bindForUpload(GLenum target, GLint name)
{
    KGLDrawState::instance().boundTexture = -2;
    glBindTexture(target, static_cast<GLuint>(name));
}
} // namespace

KTexturesGL::~KTexturesGL()
{
    releaseTexturesFrom(0);
}

void KTexturesGL::setPictureFlags(bool wantTrueColor, bool wantAlpha)
{
    trueColor = wantTrueColor;
    hasAlpha = wantAlpha;
}

void KTexturesGL::setNonSquareTextures(bool available)
{
    nonSquare = available;
}

int KTexturesGL::mipLevels(int side) const
{
    int levels = 1;
    while (side > 1) {
        side /= 2;
        levels++;
    }
    return levels;
}

bool KTexturesGL::createTexture(int index, int width, int height, int levelCount, int compression)
{
    if (!valid(index) || compression != 0 || width <= 0 || height <= 0 || levelCount <= 0)
        return false;
    // Sides are powers of two, which a 2D texture takes square or not; and
    // the unsized format with alpha keeps the bytes as sent (blue, green,
    // red, alpha). A processor-side driver's fast paths read only 2D
    // textures in that layout: a rectangle texture or a reordered copy costs
    // the idle menu a third of a core more at full screen.
    GLenum target = GL_TEXTURE_2D;
    GLint format = hasAlpha ? GL_RGBA : (trueColor ? GL_RGB8 : GL_RGB);
    Slot& slot = slots[index];
    if (slot.name != -1 && slot.width == width && slot.height == height && slot.format == format
        && slot.target == target && slot.levels == levelCount)
        return true;
    release(index);
    GLuint made = 0;
    glGenTextures(1, &made);
    bindForUpload(target, static_cast<GLint>(made));
    for (int level = 0; level < levelCount; level++)
        glTexImage2D(target, level, format, levelSide(width, level), levelSide(height, level), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, nullptr);
    if (levelCount > 1)
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
    slot = Slot { static_cast<GLint>(made), format, target, width, height, levelCount };
    return true;
}

bool KTexturesGL::createEmpty(int index, int width, int height, GLenum target, GLint internalFormat)
{
    if (!valid(index) || width <= 0 || height <= 0)
        return false;
    release(index);
    GLuint made = 0;
    glGenTextures(1, &made);
    bindForUpload(target, static_cast<GLint>(made));
    glTexImage2D(target, 0, internalFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    slots[index] = Slot { static_cast<GLint>(made), internalFormat, target, width, height, 1 };
    return true;
}

void KTexturesGL::release(int index)
{
    Slot& slot = slots[index];
    if (slot.name == -1)
        return;
    KGLDrawState& state = KGLDrawState::instance();
    if (state.boundTexture == slot.name)
        state.unbindTexture();
    GLuint name = static_cast<GLuint>(slot.name);
    glDeleteTextures(1, &name);
    slot = Slot {};
}

void KTexturesGL::releaseTexturesFrom(int index)
{
    for (int i = std::max(0, index); i < kMaxPictureTextures; i++)
        release(i);
}

bool KTexturesGL::lockLevel(int index, int level, bool readOnly, KLockedRect* rect)
{
    if (!valid(index) || !rect || slots[index].name == -1 || level < 0 || level >= slots[index].levels
        || lockedIndex != -1)
        return false;
    const Slot& slot = slots[index];
    int width = levelSide(slot.width, level), height = levelSide(slot.height, level);
    // Not cleared: a read fills it whole, and the upload writes or clears
    // every texel it hands back.
    staging.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (readOnly) {
        bindForUpload(slot.target, slot.name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(slot.target, level, GL_BGRA, GL_UNSIGNED_BYTE, staging.data());
    }
    rect->bits = staging.data();
    rect->pitch = width * 4;
    rect->format = KTexelFormat::kA8R8G8B8;
    rect->width = width;
    rect->height = height;
    lockedIndex = index;
    lockedLevel = level;
    lockedForWriting = !readOnly;
    return true;
}

void KTexturesGL::unlockLevel(int index, int level)
{
    if (index != lockedIndex || level != lockedLevel)
        return;
    const Slot& slot = slots[index];
    if (lockedForWriting && slot.name != -1) {
        bindForUpload(slot.target, slot.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(slot.target, level, 0, 0, levelSide(slot.width, level), levelSide(slot.height, level),
                        GL_BGRA, GL_UNSIGNED_BYTE, staging.data());
    }
    lockedIndex = lockedLevel = -1;
}
