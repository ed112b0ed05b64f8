#pragma once

#include "framework/media/VelaPicture.h"

class KGraphic;

namespace Vela {

class VelaImage;

// An image's picture as the engine's render back end makes it: a KGraphic of
// the current renderer. Made on whichever thread builds the image; decoding
// (load mode 1) may run on the loading thread, everything that reaches the
// device (modes 0 and 2, pictures from arrays) belongs on the main thread,
// the one that installed the engine's media factories. Uploads seen on
// another thread are counted so that a test or a diagnostic can catch them.
class VelaEnginePicture : public VelaPicture {
public:
    // An owned picture is deleted with this one; another (a video's frame)
    // stays its owner's.
    explicit VelaEnginePicture(KGraphic* graphic, bool owned = true);
    ~VelaEnginePicture() override;
    VelaEnginePicture(const VelaEnginePicture&) = delete;
    VelaEnginePicture& operator=(const VelaEnginePicture&) = delete;

    bool loadPictureFromPtr(const char* fileName, const unsigned char* data, int size, bool trueColor,
                            bool hasAlpha, bool allowTiling, int loadMode) override;
    bool loadPictureWithMaskFromPtr(const char* fileName, const unsigned char* data, int size,
                                    const char* maskFileName, const unsigned char* maskData, int maskSize,
                                    bool trueColor, bool allowTiling, int loadMode) override;
    bool makePictureFromArray(const uint32_t* pixels, int width, int height, bool trueColor, bool hasAlpha,
                              bool allowTiling) override;
    void setSmoothFiltering(bool smooth) override;
    void setTextureWrapMode(int mode) override;
    bool isRenderTargetLost() override;
    float getWidth() override;
    float getHeight() override;
    KeptPixels getDecodedPicture() override;
    KeptPixels getDecodedMask() override;

    // What the drawing layer draws with.
    KGraphic* GetGraphic() const { return graphic; }

    // The picture factory: null while the engine has no renderer.
    static VelaPicture* Create();
    // The engine picture behind an image's picture; null for another kind.
    static KGraphic* GraphicOf(VelaPicture* picture);
    // The same for an image's picture; null for no image.
    static KGraphic* GraphicOf(VelaImage* image);

    // The thread that counts as main: the caller's.
    static void SetMainThread();
    static int GetUploadsOffMainThread();

private:
    static void NoteUpload();

    KGraphic* graphic;
    bool owned;
};

// Makes images' pictures and fonts' faces from the engine (KGraphic, KText
// and KTrueText) from now on. The application calls it at start-up on the
// main thread.
void InstallEngineMediaFactories();

} // namespace Vela
