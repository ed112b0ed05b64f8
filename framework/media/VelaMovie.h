#pragma once

#include "framework/media/VelaImage.h"

#include <memory>
#include <string>

class KVideo;

namespace Vela {

class VelaEnginePicture;

// An image whose picture is the current frame of an engine video. The owner
// calls Update every frame and draws GetPicture.
class VelaMovie : public VelaImage {
public:
    VelaMovie();
    ~VelaMovie() override;

    int GetWidth() const override;
    int GetHeight() const override;
    int GetRows() const override { return 1; }
    int GetCols() const override { return 1; }
    // The current frame once the video shows one, else null: the video's
    // own picture when the engine makes pictures, else this image's picture
    // refreshed from the frame's pixels.
    VelaPicture* GetPicture() override;
    uint32_t* GetBits() override { return nullptr; }
    void SetBits(const uint32_t*, int, int) override {}
    void SetPurgeBits(bool) override {}
    void BitsChanged() override {}
    void SetRows(int) override { rows = 1; }
    void SetCols(int) override { cols = 1; }

    bool OpenFile(const std::string& path, bool preload);
    bool OpenFile(const std::wstring& path, bool preload);
    void Update();
    bool IsFinished() const { return finished; }
    void SetFinished() { finished = true; }
    void Rewind();

    KVideo* GetVideo() const { return video; }

private:
    KVideo* video;
    bool finished = false;
    int64_t uploadedFrame = -1;
    // Stands for the video's picture, which stays the video's.
    std::unique_ptr<VelaEnginePicture> framePicture;
};

} // namespace Vela
