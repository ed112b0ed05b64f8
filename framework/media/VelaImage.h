#pragma once

#include "framework/media/AnimInfo.h"
#include "framework/media/VelaPicture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vela {

struct VelaRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The framework's image: an engine picture with what is needed to rebuild
// it or work on its pixels: the encoded file (and an optional separate
// alpha-mask file), a 32-bit pixel array made on demand, a sub-rectangle, a
// cel grid and the frame timing of an animation. Loading decodes only (the
// loading thread may do it); the upload happens on the first GetPicture, on
// the thread that draws.
class VelaImage {
public:
    // Endings tried, in order, for a path whose file does not exist.
    static const char* const kImageEndings[10];

    VelaImage();
    VelaImage(bool allowTiling, bool trueColor);
    // Virtual: movies are images deleted through image pointers.
    virtual ~VelaImage();
    VelaImage(const VelaImage&) = delete;
    VelaImage& operator=(const VelaImage&) = delete;

    virtual void Resize(int newWidth, int newHeight);
    virtual bool Create(int newWidth, int newHeight);
    virtual void Clear();
    virtual VelaImage* Duplicate(bool tiling);
    // A new image twice as high holding this image's pixels twice, one copy
    // above the other (for scrolling loops).
    virtual VelaImage* DuplicateStacked();
    virtual int GetX() const { return hasRect ? rect.x : 0; }
    virtual int GetY() const { return hasRect ? rect.y : 0; }
    virtual int GetWidth() const { return hasRect ? rect.width : width; }
    virtual int GetHeight() const { return hasRect ? rect.height : height; }
    virtual int GetRows() const { return rows; }
    virtual int GetCols() const { return cols; }
    virtual int GetCelCount() const { return celCount; }
    virtual bool IsLost();
    virtual VelaPicture* GetPicture();
    virtual bool LoadFromFile(const std::string& path, bool findAlphaMask, bool tiling, bool asTrueColor);
    virtual bool LoadFromFile(const std::wstring& path, bool findAlphaMask, bool tiling, bool asTrueColor);
    virtual int GetCelWidth() const { return cols == 0 ? 0 : GetWidth() / cols; }
    virtual int GetCelHeight() const { return rows == 0 ? 0 : GetHeight() / rows; }
    virtual VelaRect GetCelRectByIndex(int cel) const;
    virtual VelaRect GetCelRect(int col, int row) const;
    virtual int GetAnimCel(int time) const;
    virtual VelaRect GetAnimCelRect(int time) const;
    virtual uint32_t* GetBits();
    virtual void SetBits(const uint32_t* pixels, int newWidth, int newHeight);
    virtual void SetPurgeBits(bool purge) { purgeBits = purge; }
    virtual void BitsChanged() { bitsChanged = true; }
    virtual void SetWrapMode(int mode);
    virtual int GetWrapMode() const { return wrapMode; }
    virtual bool GetBlend() const { return blend; }
    virtual void SetBlend(bool on) { blend = on; }
    virtual void SetRows(int n) { rows = n; }
    virtual void SetCols(int n) { cols = n; }
    virtual void SetCelCount(int n) { celCount = n; }
    virtual void SetAnimInfo(const AnimInfo& info) { animInfo = info; }
    virtual AnimInfo GetAnimInfo() const { return animInfo; }
    virtual int SetSequence(int sequence);
    virtual bool CreatePicture(int loadMode, bool tiling, bool asTrueColor);
    virtual bool CommitBits(bool tiling, bool asTrueColor);
    virtual void LoadMaskFile(const std::string& path);
    virtual void LoadMaskFile(const std::wstring& path);
    virtual void PurgeBits();

    // Told of every image as its destructor runs, so that a layer holding
    // a plain pointer to one (the drawing layer's current render target)
    // can forget it. Null removes the observer.
    using DestroyObserver = void (*)(VelaImage* image);
    static void SetDestroyObserver(DestroyObserver observer);

    void SetRect(bool on, const VelaRect& area)
    {
        hasRect = on;
        rect = area;
    }
    void SetHorizontalCels(bool on) { horizontalCels = on; }
    // True when cels run along rows (cel n is column n % cols).
    bool GetHorizontalCels() const { return horizontalCels; }
    // The first cel of the animation's current sequence.
    int GetCelBase() const { return animInfo.currentSequence * animInfo.framesPerSequence; }
    bool IsFileLoaded() const { return fileLoaded; }
    bool IsPictureReady() const { return pictureReady; }
    bool HasBits() const { return !bits.empty(); }
    bool HasFileData() const { return !fileData.empty(); }
    bool GetPurgeBits() const { return purgeBits; }
    bool AreBitsChanged() const { return bitsChanged; }
    const std::wstring& GetFileName() const { return fileName; }
    const std::wstring& GetMaskFileName() const { return maskFileName; }

protected:
    // The rectangle of the cel at (col, row), inside the sub-rectangle.
    VelaRect CelArea(int col, int row) const;
    // Fill bits for GetBits; TakeKeptDecode is false when the picture kept nothing to take.
    bool TakeKeptDecode();
    void DecodeSources();
    void MergeSources(const VelaPicture::KeptPixels& image, const VelaPicture::KeptPixels& mask);

    bool allowTiling = true;
    bool trueColor = false;
    int modeChangeStamp = 0;
    std::wstring fileName;
    std::wstring maskFileName;
    int width = 0;
    int height = 0;
    int rows = 1;
    int cols = 1;
    bool horizontalCels = true;
    bool hasRect = false;
    VelaRect rect;
    int celCount = 1;
    AnimInfo animInfo;
    bool fileLoaded = false;
    bool pictureReady = false;
    std::vector<uint8_t> fileData;
    std::vector<uint8_t> maskData;
    bool blend = false;
    std::vector<uint32_t> bits;
    bool bitsChanged = false;
    bool purgeBits = true;
    VelaPicture* picture = nullptr;
    int wrapMode = 0;
};

} // namespace Vela
