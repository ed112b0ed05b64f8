/*
 * Passes the calls on a VelaPicture to a KGraphic of the engine and counts the uploads that come
 * from a thread other than the main one. InstallEngineMediaFactories records its caller as the
 * main thread and then registers the factories, among them Create. In the other direction,
 * GraphicOf gets the KGraphic back from a picture or an image.
 */
#include "framework/media/VelaEnginePicture.h"

#include "engine/graphics/KGraphic.h"
#include "engine/image/KImage.h"
#include "engine/window/KRenderFactory.h"
#include "framework/media/VelaEngineFontFace.h"
#include "framework/media/VelaImage.h"

#include <atomic>
#include <thread>

namespace Vela {

namespace {
// Until SetMainThread is called, the thread that initialises this static counts as main. It is
// atomic because NoteUpload may read it on another thread.
std::atomic<std::thread::id> mainThread { std::this_thread::get_id() };
std::atomic<int> uploadsOffMainThread { 0 };
} // namespace

VelaEnginePicture::VelaEnginePicture(KGraphic* graphic, bool owned) : graphic(graphic), owned(owned) {}

VelaEnginePicture::~VelaEnginePicture()
{
    if (owned)
        delete graphic;
}

bool VelaEnginePicture::loadPictureFromPtr(const char* fileName, const unsigned char* data, int size,
                                           bool trueColor, bool hasAlpha, bool allowTiling, int loadMode)
{
    // Counted before the load, so an upload that fails counts too.
    if (loadMode != kDecodeOnly)
        NoteUpload();
    return graphic->loadPictureFromPtr(fileName, data, size, trueColor, hasAlpha, allowTiling, loadMode, nullptr);
}

bool VelaEnginePicture::loadPictureWithMaskFromPtr(const char* fileName, const unsigned char* data, int size,
                                                   const char* maskFileName, const unsigned char* maskData,
                                                   int maskSize, bool trueColor, bool allowTiling, int loadMode)
{
    if (loadMode != kDecodeOnly)
        NoteUpload();
    return graphic->loadPictureWithMaskFromPtr(fileName, data, size, maskFileName, maskData, maskSize, trueColor,
                                               allowTiling, loadMode, nullptr);
}

bool VelaEnginePicture::makePictureFromArray(const uint32_t* pixels, int width, int height, bool trueColor,
                                             bool hasAlpha, bool allowTiling)
{
    // There is no load mode here: a picture from an array always counts as an upload.
    NoteUpload();
    return graphic->makePictureFromArray(pixels, width, height, trueColor, hasAlpha, allowTiling, nullptr);
}

void VelaEnginePicture::setSmoothFiltering(bool smooth) { graphic->setSmoothFiltering(smooth); }
void VelaEnginePicture::setTextureWrapMode(int mode) { graphic->setTextureWrapMode(mode); }
bool VelaEnginePicture::isRenderTargetLost() { return graphic->isRenderTargetLost(); }
float VelaEnginePicture::getWidth() { return graphic->getWidth(); }
float VelaEnginePicture::getHeight() { return graphic->getHeight(); }

namespace {

// Compressed blocks are no pixel array: the caller decodes those itself.
VelaPicture::KeptPixels PlainPixels(const KImage& image)
{
    if (!image.getPixels() || image.getCompression() != 0)
        return {};
    return { image.getPixels(), int(image.getWidth()), int(image.getHeight()) };
}

} // namespace

VelaPicture::KeptPixels VelaEnginePicture::getDecodedPicture() { return PlainPixels(graphic->getDecodedPicture()); }
VelaPicture::KeptPixels VelaEnginePicture::getDecodedMask() { return PlainPixels(graphic->getDecodedMask()); }

VelaPicture* VelaEnginePicture::Create()
{
    KGraphic* made = createRenderGraphic();
    // The wrapper owns the new graphic through the default of its second parameter, so deleting
    // the picture deletes both.
    return made ? new VelaEnginePicture(made) : nullptr;
}

KGraphic* VelaEnginePicture::GraphicOf(VelaPicture* picture)
{
    // The cast gives null for a null picture as well as for one of another class, so one test
    // covers both.
    auto* engine = dynamic_cast<VelaEnginePicture*>(picture);
    return engine ? engine->GetGraphic() : nullptr;
}

KGraphic* VelaEnginePicture::GraphicOf(VelaImage* image)
{
    return image ? GraphicOf(image->GetPicture()) : nullptr;
}

void VelaEnginePicture::SetMainThread() { mainThread = std::this_thread::get_id(); }

int VelaEnginePicture::GetUploadsOffMainThread() { return uploadsOffMainThread.load(); }

void VelaEnginePicture::NoteUpload()
{
    // This only counts; the upload goes ahead on the calling thread. Nothing here sets the counter
    // back, so a test has to compare it with an earlier reading.
    if (std::this_thread::get_id() != mainThread.load())
        uploadsOffMainThread++;
}

void InstallEngineMediaFactories()
{
    // Comes first, so that the factories are not registered while another thread still counts as
    // main.
    VelaEnginePicture::SetMainThread();
    VelaPicture::SetFactory(&VelaEnginePicture::Create);
    VelaFontFace::SetFactory({ &VelaEngineFontFace::CreateBitmap, &VelaEngineFontFace::CreateTrueType });
}

} // namespace Vela
