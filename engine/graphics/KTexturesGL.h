#pragma once

#include "engine/graphics/KTextureSink.h"
#include "engine/graphics/TileRecord.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

// The textures of one OpenGL picture, as the picture upload sees them:
// levels are filled through a zero-filled staging buffer of A8R8G8B8
// texels that goes to OpenGL when the level is unlocked, and read back into
// it with glGetTexImage. There is no compressed path.
class KTexturesGL : public KTextureSink {
public:
    ~KTexturesGL() override;

    void setPictureFlags(bool trueColor, bool hasAlpha);
    void setNonSquareTextures(bool available);

    bool createTexture(int index, int width, int height, int levels, int compression) override;
    void releaseTexturesFrom(int index) override;
    bool lockLevel(int index, int level, bool readOnly, KLockedRect* rect) override;
    void unlockLevel(int index, int level) override;
    bool nonSquareTextures() const override { return nonSquare; }
    // Mipmaps go down to the 1 x 1 level.
    int mipLevels(int side) const override;
    bool hasCompressedPath() const override { return false; }
    const char* logPrefix() const override { return "OpenGL"; }

    // A render target's texture: one level, no pixels.
    bool createEmpty(int index, int width, int height, GLenum target, GLint internalFormat);

    GLint name(int index) const { return valid(index) ? slots[index].name : -1; }
    GLenum target(int index) const { return valid(index) ? slots[index].target : GL_TEXTURE_2D; }
    int levels(int index) const { return valid(index) ? slots[index].levels : 0; }

private:
    struct Slot {
        GLint name = -1;
        GLint format = -1;
        GLenum target = GL_TEXTURE_2D;
        int width = 0;
        int height = 0;
        int levels = 0;
    };
    static bool valid(int index) { return index >= 0 && index < kMaxPictureTextures; }
    void release(int index);

    Slot slots[kMaxPictureTextures];
    bool trueColor = true;
    bool hasAlpha = true;
    bool nonSquare = false;
    std::vector<uint8_t> staging;
    int lockedIndex = -1;
    int lockedLevel = -1;
    bool lockedForWriting = false;
};
