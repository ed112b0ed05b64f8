#pragma once

#include <cstdint>

namespace Vela {

// What an image needs of its engine picture: loading from encoded bytes in
// the three load modes (0 decode and upload, 1 decode only, which is safe on
// the loading thread, 2 upload what mode 1 decoded), making a picture from
// a pixel array, and a few settings. The render back end supplies pictures
// through SetPictureFactory once the window exists.
class VelaPicture {
public:
    enum LoadMode { kLoadAndUpload = 0, kDecodeOnly = 1, kUploadDecoded = 2 };

    virtual ~VelaPicture() = default;

    virtual bool loadPictureFromPtr(const char* fileName, const unsigned char* data, int size, bool trueColor,
                                    bool hasAlpha, bool allowTiling, int loadMode) = 0;
    virtual bool loadPictureWithMaskFromPtr(const char* fileName, const unsigned char* data, int size,
                                            const char* maskFileName, const unsigned char* maskData, int maskSize,
                                            bool trueColor, bool allowTiling, int loadMode) = 0;
    virtual bool makePictureFromArray(const uint32_t* pixels, int width, int height, bool trueColor, bool hasAlpha,
                                      bool allowTiling) = 0;
    virtual void setSmoothFiltering(bool smooth) = 0;
    virtual void setTextureWrapMode(int mode) = 0;
    virtual bool isRenderTargetLost() = 0;
    virtual float getWidth() = 0;
    virtual float getHeight() = 0;

    // Plain 32-bit pixels (red in the low byte) of width x height, not owned.
    struct KeptPixels {
        const uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
    };
    // The picture and the mask a decode-only load decoded, while no upload
    // has taken them, so that a caller wanting the pixels need not decode
    // the file again; no pixels when nothing plain is kept. Valid until the
    // picture's next load or upload.
    virtual KeptPixels getDecodedPicture() { return {}; }
    virtual KeptPixels getDecodedMask() { return {}; }

    using Factory = VelaPicture* (*)();
    // A new picture of the current renderer; null while there is none.
    static VelaPicture* Create();
    // Null: no renderer.
    static void SetFactory(Factory factory);
};

} // namespace Vela
