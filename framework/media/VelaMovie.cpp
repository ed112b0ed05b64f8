/*
 * Presents an engine video as an image: OpenFile opens it, Update reads frames until the end is
 * reached, and GetPicture hands out the current one. That picture is either the engine's own or
 * this image's picture filled from the frame's pixels. Before the first frame, sizes come from the
 * base image and there is no picture.
 */
#include "framework/media/VelaMovie.h"

#include "engine/system/KLog.h"
#include "engine/video/KVideo.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaPicture.h"
#include "framework/util/StringUtils.h"

namespace Vela {

VelaMovie::VelaMovie() : video(new KVideo()) {}

VelaMovie::~VelaMovie()
{
    // The wrapper stands for a picture the video owns, so it goes before the video is closed.
    framePicture.reset();
    video->closeVideo();
    delete video;
}

int VelaMovie::GetWidth() const
{
    return video->hasFrame() ? video->getWidth() : VelaImage::GetWidth();
}

int VelaMovie::GetHeight() const
{
    return video->hasFrame() ? video->getHeight() : VelaImage::GetHeight();
}

VelaPicture* VelaMovie::GetPicture()
{
    if (!video->hasFrame())
        return nullptr;
    if (KGraphic* frame = video->getPicture()) {
        if (!framePicture || framePicture->GetGraphic() != frame)
            framePicture = std::make_unique<VelaEnginePicture>(frame, false);
        return framePicture.get();
    }
    if (!picture)
        return nullptr;
    // The frame reaches the picture once per new frame.
    const int64_t frame = video->getFrameNumber();
    if (frame != uploadedFrame) {
        const std::vector<uint32_t>& pixels = video->getPicturePixels();
        // uploadedFrame advances only after a successful upload, so an empty or failed frame is
        // tried again on the next call.
        if (!pixels.empty()
            && picture->makePictureFromArray(pixels.data(), video->getWidth(), video->getHeight(), true, true, false))
            uploadedFrame = frame;
    }
    return picture;
}

bool VelaMovie::OpenFile(const std::string& path, bool preload)
{
    return OpenFile(ConvertToWString(path), preload);
}

bool VelaMovie::OpenFile(const std::wstring& path, bool preload)
{
    const std::string narrow = ConvertToString(path);
    if (!video->openVideo(narrow.c_str(), preload, nullptr, nullptr, false, false)) {
        logMessage("Vela::VelaMovie::OpenFile: Error opening Movie File: %s", narrow.c_str());
        return false;
    }
    fileName = path;
    return true;
}

void VelaMovie::Update()
{
    if (finished)
        return;
    video->readFrame();
    finished = video->isAtEnd();
}

void VelaMovie::Rewind()
{
    video->rewind();
    finished = false;
    // Forgets the last upload, so a frame whose number comes round again is still uploaded.
    uploadedFrame = -1;
}

} // namespace Vela
