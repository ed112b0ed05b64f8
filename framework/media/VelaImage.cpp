/*
 * Keeps an image in up to three forms: encoded file bytes, a 32-bit pixel array and an engine
 * picture. Loading decodes into the picture only; GetPicture uploads on demand, from the pixel
 * array when there is one and otherwise from the file bytes. GetBits goes the other way and fills
 * the array from the picture's kept decode, or by decoding the sources again. Purging drops the
 * array and the bytes but keeps the file names, so pixels that came from a file can be read back.
 * The cel methods at the end only compute rectangles.
 */
#include "framework/media/VelaImage.h"

#include "engine/files/KResource.h"
#include "engine/image/KImage.h"
#include "framework/media/MediaHost.h"
#include "framework/media/VelaPicture.h"
#include "framework/util/StringUtils.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Vela {

// The order matters: the picture and the mask search both stop at the first file found, so for a
// path given without an ending a .dds wins over a .png beside it.
const char* const VelaImage::kImageEndings[10] = { ".dds", ".png", ".jpg", ".pgf", ".bmp",
                                                    ".gif", ".tga", ".jpf", ".jp2", ".j2k" };

namespace {

// The loader allocates the buffer, which is copied and freed here. On failure `bytes` keeps what
// it held.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    if (!loadResourceFile(path.c_str(), buffer, size))
        return false;
    bytes.assign(buffer, buffer + size);
    delete[] buffer;
    return true;
}

// The encoded bytes go once the pixels hold the picture.
void ClearBytes(std::vector<uint8_t>& data)
{
    data.clear();
    data.shrink_to_fit();
}

// Decodes an encoded picture (read again from its file when the bytes were
// freed); null when nothing decodes.
std::unique_ptr<KImage> Decode(const std::wstring& name, std::vector<uint8_t>& data)
{
    if (name.empty())
        return nullptr;
    const std::string narrow = ConvertToString(name);
    std::vector<uint8_t> reread;
    const std::vector<uint8_t>* source = &data;
    if (data.empty()) {
        if (!ReadWholeFile(narrow, reread))
            return nullptr;
        source = &reread;
    }
    auto image = std::make_unique<KImage>();
    if (!image->decodeImage(getImageFormat(narrow.c_str()), source->data(), static_cast<uint32_t>(source->size()))
        || !image->getPixels())
        return nullptr;
    // Freed only after decoding, because `source` may point at this very vector; when decoding
    // fails the bytes stay.
    ClearBytes(data);
    return image;
}

// Borrows the image's pixels, so the image has to outlive the result; a null image gives an empty
// view.
VelaPicture::KeptPixels PixelsOf(const KImage* image)
{
    if (!image)
        return {};
    return { image->getPixels(), int(image->getWidth()), int(image->getHeight()) };
}

} // namespace

VelaImage::VelaImage() : picture(VelaPicture::Create()) {}

VelaImage::VelaImage(bool allowTiling, bool trueColor)
    : allowTiling(allowTiling), trueColor(trueColor), picture(VelaPicture::Create())
{
}

namespace {
VelaImage::DestroyObserver destroyObserver = nullptr;
}

void VelaImage::SetDestroyObserver(DestroyObserver observer)
{
    destroyObserver = observer;
}

// The observer runs first, while the picture still exists.
VelaImage::~VelaImage()
{
    if (destroyObserver)
        destroyObserver(this);
    delete picture;
}

// Allocates no pixels: it drops the array and the sub-rectangle, takes the new size and renews the
// screen mode stamp that IsLost compares.
void VelaImage::Resize(int newWidth, int newHeight)
{
    bits.clear();
    hasRect = false;
    width = newWidth;
    height = newHeight;
    BitsChanged();
    modeChangeStamp = GetMediaHost()->GetScreenModeChanges();
}

// Makes a fully transparent black image and uploads it at once. Negative sizes count as 0, which
// leaves the array empty, so CommitBits and this method return false.
bool VelaImage::Create(int newWidth, int newHeight)
{
    bits.clear();
    width = newWidth;
    height = newHeight;
    hasRect = false;
    bits.assign(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)), 0u);
    // Must come before the commit, which would otherwise empty the new array.
    SetPurgeBits(false);
    BitsChanged();
    // A picture made now belongs to the screen mode of now.
    modeChangeStamp = GetMediaHost()->GetScreenModeChanges();
    const bool made = CommitBits(true, true);
    if (made && picture)
        picture->setSmoothFiltering(true);
    return made;
}

// Existing pixels are fetched first and then zeroed; a new array is allocated from the size only
// when no source yields any.
void VelaImage::Clear()
{
    if (!GetBits())
        bits.assign(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)), 0u);
    std::fill(bits.begin(), bits.end(), 0u);
    BitsChanged();
}

// The caller owns the copy. It gets pixels, not file data or cel settings; when this image has no
// pixels, the copy has just the size.
VelaImage* VelaImage::Duplicate(bool tiling)
{
    auto* copy = new VelaImage(tiling, true);
    copy->Resize(width, height);
    copy->SetPurgeBits(false);
    if (uint32_t* pixels = GetBits())
        copy->SetBits(pixels, width, height);
    return copy;
}

// Puts the same pixels twice, one below the other: a 4x3 image has 12 pixels, so the copy holds 24
// and is 4x6. Without pixels the copy is all zeros. This image loses its sub-rectangle in the
// process.
VelaImage* VelaImage::DuplicateStacked()
{
    hasRect = false;
    auto* copy = width > 512 || height > 512 ? new VelaImage(true, true) : new VelaImage(false, true);
    copy->SetPurgeBits(false);
    const size_t count = static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height));
    std::vector<uint32_t> stacked(count * 2, 0u);
    if (const uint32_t* pixels = GetBits()) {
        std::copy(pixels, pixels + count, stacked.begin());
        std::copy(pixels, pixels + count, stacked.begin() + static_cast<std::ptrdiff_t>(count));
    }
    copy->SetBits(stacked.data(), width, height * 2);
    return copy;
}

// A changed screen mode answers at once; otherwise GetPicture is asked, which may upload the
// picture first.
bool VelaImage::IsLost()
{
    if (modeChangeStamp != GetMediaHost()->GetScreenModeChanges())
        return true;
    VelaPicture* current = GetPicture();
    return current && current->isRenderTargetLost();
}

// Pixels in the array take precedence over the loaded file, which is uploaded only if the picture
// is still not ready. The picture is returned even when neither step succeeded.
VelaPicture* VelaImage::GetPicture()
{
    if (bitsChanged || (!pictureReady && !bits.empty())) {
        pictureReady = CommitBits(allowTiling, trueColor);
        bitsChanged = false;
    }
    if (fileLoaded && !pictureReady)
        pictureReady = CreatePicture(VelaPicture::kUploadDecoded, allowTiling, trueColor);
    return picture;
}

bool VelaImage::LoadFromFile(const std::string& path, bool findAlphaMask, bool tiling, bool asTrueColor)
{
    return LoadFromFile(ConvertToWString(path), findAlphaMask, tiling, asTrueColor);
}

// Tries the path as given, then with each ending appended, not replaced: a missing "a.png" leads
// to "a.png.dds". When nothing is found the earlier file data stays, though the two flags have
// already changed. The upload is left to GetPicture.
bool VelaImage::LoadFromFile(const std::wstring& path, bool findAlphaMask, bool tiling, bool asTrueColor)
{
    allowTiling = tiling;
    trueColor = asTrueColor;
    std::wstring found = path;
    if (!ReadWholeFile(ConvertToString(path), fileData)) {
        bool any = false;
        for (const char* ending : kImageEndings) {
            found = path + ConvertToWString(ending);
            if (ReadWholeFile(ConvertToString(found), fileData)) {
                any = true;
                break;
            }
        }
        if (!any)
            return false;
    }
    fileName = found;
    if (findAlphaMask)
        LoadMaskFile(fileName);
    fileLoaded = CreatePicture(VelaPicture::kDecodeOnly, allowTiling, trueColor);
    if (fileLoaded) {
        picture->setSmoothFiltering(true);
        width = static_cast<int>(picture->getWidth());
        height = static_cast<int>(picture->getHeight());
    }
    return fileLoaded;
}

void VelaImage::LoadMaskFile(const std::string& path)
{
    LoadMaskFile(ConvertToWString(path));
}

// For "pics/star.png" it tries "pics/_star" with every ending, then "pics/star_" with every
// ending, and keeps the first file that reads. The folder is split off first so that a dot in its
// name is not taken for the ending.
void VelaImage::LoadMaskFile(const std::wstring& path)
{
    maskData.clear();
    const size_t separator = path.find_last_of(L"/\\");
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    const std::wstring bases[] = { folder + L"_" + name, folder + name + L"_" };
    for (const std::wstring& base : bases) {
        for (const char* ending : kImageEndings) {
            const std::wstring candidate = base + ConvertToWString(ending);
            if (ReadWholeFile(ConvertToString(candidate), maskData)) {
                maskFileName = candidate;
                return;
            }
        }
    }
}

// Works from the encoded bytes in memory, so it returns false once they are purged. A mask without
// a picture file is loaded as the picture itself.
bool VelaImage::CreatePicture(int loadMode, bool tiling, bool asTrueColor)
{
    if (!picture)
        return false;
    const bool hasFile = !fileData.empty() && !fileName.empty();
    const bool hasMask = !maskData.empty() && !maskFileName.empty();
    const std::string name = ConvertToString(fileName);
    const std::string maskName = ConvertToString(maskFileName);
    bool made = false;
    if (hasFile && hasMask)
        made = picture->loadPictureWithMaskFromPtr(name.c_str(), fileData.data(), static_cast<int>(fileData.size()),
                                                   maskName.c_str(), maskData.data(),
                                                   static_cast<int>(maskData.size()), asTrueColor, tiling, loadMode);
    else if (hasFile)
        made = picture->loadPictureFromPtr(name.c_str(), fileData.data(), static_cast<int>(fileData.size()),
                                           asTrueColor, true, tiling, loadMode);
    else if (hasMask)
        made = picture->loadPictureFromPtr(maskName.c_str(), maskData.data(), static_cast<int>(maskData.size()),
                                           asTrueColor, false, tiling, loadMode);
    // A decode-only load never purges, since the later upload and TakeKeptDecode still need the
    // bytes.
    if (made && loadMode != VelaPicture::kDecodeOnly && purgeBits)
        PurgeBits();
    return made;
}

// The array must hold width times height pixels, as the picture is made with the current size
// fields.
bool VelaImage::CommitBits(bool tiling, bool asTrueColor)
{
    if (bits.empty() || !picture)
        return false;
    const bool made = picture->makePictureFromArray(bits.data(), GetWidth(), GetHeight(), asTrueColor, true, tiling);
    if (made) {
        pictureReady = true;
        if (purgeBits)
            PurgeBits();
    }
    return made;
}

// Returns a pointer into the array, or null when no source gives pixels. The picture is marked for
// a new upload only when the array had to be filled here.
uint32_t* VelaImage::GetBits()
{
    if (bits.empty()) {
        if (!TakeKeptDecode())
            DecodeSources();
        bitsChanged = true;
    }
    if (bits.empty())
        return nullptr;
    // The caller now holds a pointer into the array, so the next commit must not free it.
    purgeBits = false;
    return bits.data();
}

// A decode-only load left the pixels in the picture: taken from there, the
// file is not decoded a second time.
bool VelaImage::TakeKeptDecode()
{
    if (!picture || !fileLoaded)
        return false;
    const bool hasFile = !fileData.empty() && !fileName.empty();
    const bool hasMask = !maskData.empty() && !maskFileName.empty();
    const VelaPicture::KeptPixels kept = picture->getDecodedPicture();
    if (!kept.pixels || (!hasFile && !hasMask))
        return false;
    VelaPicture::KeptPixels image = kept, mask;
    // Without a picture file the mask was loaded as the picture.
    if (!hasFile)
        std::swap(image, mask);
    else if (hasMask && !(mask = picture->getDecodedMask()).pixels)
        return false;
    MergeSources(image, mask);
    if (image.pixels)
        ClearBytes(fileData);
    if (mask.pixels)
        ClearBytes(maskData);
    return true;
}

// The slow way, used when the picture kept no usable decode; bytes already freed are read again by
// file name.
void VelaImage::DecodeSources()
{
    const std::unique_ptr<KImage> image = Decode(fileName, fileData);
    const std::unique_ptr<KImage> mask = Decode(maskFileName, maskData);
    MergeSources(PixelsOf(image.get()), PixelsOf(mask.get()));
}

// The mask's low byte becomes the alpha of the picture's colours, or of white
// without a picture; a mask of another size leaves no pixels.
void VelaImage::MergeSources(const VelaPicture::KeptPixels& image, const VelaPicture::KeptPixels& mask)
{
    const VelaPicture::KeptPixels& shape = image.pixels ? image : mask;
    if (!shape.pixels || (image.pixels && mask.pixels && (image.width != mask.width || image.height != mask.height)))
        return;
    const size_t count = static_cast<size_t>(shape.width) * static_cast<size_t>(shape.height);
    if (!mask.pixels) {
        bits.assign(image.pixels, image.pixels + count);
    } else {
        bits.resize(count);
        // A mask pixel 0x00000080 over a picture pixel 0xFF102030 gives 0x80102030; the picture's
        // own alpha is replaced.
        for (size_t i = 0; i < count; i++)
            bits[i] = ((mask.pixels[i] & 0xFFu) << 24) | (image.pixels ? image.pixels[i] & 0xFFFFFFu : 0xFFFFFFu);
    }
    // A decoded sub-picture keeps the image's own size fields.
    if (!bits.empty() && (width == 0 || height == 0)) {
        width = shape.width;
        height = shape.height;
    }
}

// Copies the caller's pixels, which must number newWidth times newHeight. The array's own pointer
// is also accepted: nothing is copied then and the size stays. Either way the encoded bytes go, as
// the pixels now take their place.
void VelaImage::SetBits(const uint32_t* pixels, int newWidth, int newHeight)
{
    if (pixels != bits.data()) {
        const size_t count = static_cast<size_t>(std::max(0, newWidth)) * static_cast<size_t>(std::max(0, newHeight));
        bits.assign(pixels, pixels + count);
        width = newWidth;
        height = newHeight;
        bitsChanged = true;
    }
    fileData.clear();
    fileData.shrink_to_fit();
    maskData.clear();
    maskData.shrink_to_fit();
}

void VelaImage::SetWrapMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    wrapMode = mode;
    if (picture)
        picture->setTextureWrapMode(mode);
}

// A sequence starting at or past the last frame becomes 0: with 4 frames each and 12 in all, 2 is
// kept (8 < 12) and 3 is not. Returns the sequence stored.
int VelaImage::SetSequence(int sequence)
{
    if (sequence * animInfo.framesPerSequence >= animInfo.frameCount)
        sequence = 0;
    animInfo.currentSequence = sequence;
    return sequence;
}

// Wraps the index both ways, then counts along rows: with 6 cels in 3 columns, -1 becomes 5, which
// is column 2, row 1. Without columns the first cel is used, avoiding a division by zero.
VelaRect VelaImage::GetCelRectByIndex(int cel) const
{
    const int count = celCount <= 0 ? 1 : celCount;
    cel %= count;
    if (cel < 0)
        cel += count;
    if (cols <= 0)
        return GetCelRect(0, 0);
    return GetCelRect(cel % cols, cel / cols);
}

// Only positions past the end wrap round: column 5 of 4 becomes 1.
VelaRect VelaImage::GetCelRect(int col, int row) const
{
    if (cols > 0 && col >= cols)
        col %= cols;
    if (rows > 0 && row >= rows)
        row %= rows;
    return CelArea(col, row);
}

// Cel positions count from the sub-rectangle's corner when there is one: column 2 of 32-pixel cels
// with rect.x 10 starts at 74.
VelaRect VelaImage::CelArea(int col, int row) const
{
    VelaRect area;
    area.width = GetCelWidth();
    area.height = GetCelHeight();
    area.x = col * area.width + (hasRect ? rect.x : 0);
    area.y = row * area.height + (hasRect ? rect.y : 0);
    return area;
}

int VelaImage::GetAnimCel(int time) const
{
    return animInfo.animType != AnimInfo::kNone ? animInfo.GetCel(time) : 0;
}

// With 4 columns and 2 rows, cel 5 is column 1, row 1 when cels run along rows, but column 2, row
// 1 when they run down columns.
VelaRect VelaImage::GetAnimCelRect(int time) const
{
    const int cel = GetAnimCel(time);
    int row = 0;
    int col = 0;
    if (horizontalCels) {
        row = cols > 0 ? cel / cols : 0;
        col = cols > 0 ? cel % cols : 0;
    } else {
        row = rows > 0 ? cel % rows : 0;
        col = rows > 0 ? cel / rows : 0;
    }
    return CelArea(col, row);
}

// Also ends the purge request, so it has to be set again for a later commit. Pixels with no file
// behind them cannot be recovered from here.
void VelaImage::PurgeBits()
{
    bits.clear();
    bits.shrink_to_fit();
    fileData.clear();
    fileData.shrink_to_fit();
    maskData.clear();
    maskData.shrink_to_fit();
    purgeBits = false;
}

} // namespace Vela
