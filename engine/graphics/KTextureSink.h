#pragma once

#include "engine/graphics/KLockedRect.h"

// What the picture upload needs of a back end's textures: make (or keep)
// texture slots, release them, and lock their levels for writing or reading.
// Each back end implements it over its device.
class KTextureSink {
public:
    virtual ~KTextureSink() = default;

    // Makes texture `index` with the given size and mipmap levels, in the
    // compressed format `compression` when it is not 0 and otherwise in the
    // format the picture's flags choose. A texture already in that slot
    // with the same size and format is kept. Its texels are left as the
    // device made them. False when none could be made.
    virtual bool createTexture(int index, int width, int height, int levels, int compression) = 0;
    // Releases the textures in slots index..31.
    virtual void releaseTexturesFrom(int index) = 0;
    // Locks one level of texture `index`; false when it cannot be locked.
    virtual bool lockLevel(int index, int level, bool readOnly, KLockedRect* rect) = 0;
    virtual void unlockLevel(int index, int level) = 0;

    // The device's answers the layout depends on.
    virtual bool nonSquareTextures() const = 0;
    // Levels of a mipmapped texture of this side (the level count is the back end's).
    virtual int mipLevels(int side) const = 0;
    // Whether compressed (DXT) pictures can be uploaded as they are.
    virtual bool hasCompressedPath() const = 0;
    // The prefix of the back end's log lines ("D3D9", ...).
    virtual const char* logPrefix() const = 0;
};
