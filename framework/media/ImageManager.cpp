/*
 * Shares images through a table keyed by path and variant, and edits the pixels of single images.
 * The editing methods first get the pixel array through PixelsOf and give up if there is none.
 * Recolouring and mirroring write into that array and then call BitsChanged, while scaling and
 * rotating build a new array and hand it over with SetBits. An edit changes the image object
 * itself, so everyone who shares that object sees it.
 */
#include "framework/media/ImageManager.h"

#include "engine/image/KImage.h"
#include "engine/system/KLog.h"
#include "framework/util/StringUtils.h"

#include <algorithm>
#include <vector>

namespace Vela {

namespace {

// The image's pixel array when it covers GetWidth x GetHeight words.
uint32_t* PixelsOf(VelaImage* image, int& width, int& height)
{
    // The sizes are written even when the image has no pixels, which lets ScaleImage log them; for
    // a null image the caller's zeros stay.
    if (!image)
        return nullptr;
    uint32_t* pixels = image->GetBits();
    width = image->GetWidth();
    height = image->GetHeight();
    if (!pixels || width <= 0 || height <= 0)
        return nullptr;
    return pixels;
}

} // namespace

SharedItemRef<VelaImage> ImageManager::GetSharedImage(const std::wstring& path, const std::wstring& variant,
                                                      bool findAlphaMask, bool& isNew, bool allowTiling,
                                                      bool trueColor)
{
    return table.Get(path, variant, isNew, [&]() -> VelaImage* {
        // A path beginning with '!' gives an empty image and no file is read.
        if (!path.empty() && path[0] == L'!')
            return new VelaImage();
        return LoadImage(path, findAlphaMask, allowTiling, trueColor);
    });
}

VelaImage* ImageManager::LoadImage(const std::wstring& path, bool findAlphaMask, bool allowTiling, bool trueColor)
{
    auto* image = new VelaImage();
    // A failed load gives null, not an empty image as for a '!' path.
    if (!image->LoadFromFile(path, findAlphaMask, allowTiling, trueColor)) {
        delete image;
        return nullptr;
    }
    return image;
}

VelaImage* ImageManager::LoadImage(const std::string& path, bool findAlphaMask, bool allowTiling, bool trueColor)
{
    return LoadImage(ConvertToWString(path), findAlphaMask, allowTiling, trueColor);
}

void ImageManager::Purge(bool all)
{
    table.Purge(all);
}

size_t ImageManager::GetEntryCount()
{
    return table.Size();
}

void ImageManager::ColorizeImage(VelaImage* image, const int factors[4])
{
    int width = 0;
    int height = 0;
    uint32_t* pixels = PixelsOf(image, width, height);
    if (!pixels)
        return;
    // The factors apply to the bytes at bits 16, 8, 0 and 24, in that order.
    static const int shifts[4] = { 16, 8, 0, 24 };
    // One factor above 255 changes the arithmetic for all four. Normally the product is shifted by
    // 8, so 255 turns 200 into 199. In the wide case it is divided by 255 and capped, so 255 keeps
    // 200 and 300 turns it into 235.
    const bool wide = std::any_of(factors, factors + 4, [](int factor) { return factor > 255; });
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; i++) {
        uint32_t word = pixels[i];
        uint32_t result = 0;
        for (int part = 0; part < 4; part++) {
            const uint32_t byte = (word >> shifts[part]) & 0xFFu;
            // A negative factor counts as 0, since the unsigned conversion would make it huge.
            const uint32_t factor = static_cast<uint32_t>(std::max(0, factors[part]));
            const uint32_t value = wide ? std::min<uint32_t>(255u, byte * factor / 255u) : (byte * factor) >> 8;
            result |= (value & 0xFFu) << shifts[part];
        }
        pixels[i] = result;
    }
    image->BitsChanged();
}

void ImageManager::MirrorImageX(VelaImage* image)
{
    int width = 0;
    int height = 0;
    uint32_t* pixels = PixelsOf(image, width, height);
    if (!pixels)
        return;
    for (int y = 0; y < height; y++)
        std::reverse(pixels + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y + 1) * width);
    image->BitsChanged();
}

void ImageManager::MirrorImageY(VelaImage* image)
{
    int width = 0;
    int height = 0;
    uint32_t* pixels = PixelsOf(image, width, height);
    if (!pixels)
        return;
    // Only half the rows are visited, or each pair would be swapped back. With height 5, rows 0
    // and 4 and rows 1 and 3 change places and row 2 stays.
    for (int y = 0; y < height / 2; y++)
        std::swap_ranges(pixels + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y + 1) * width,
                         pixels + static_cast<size_t>(height - 1 - y) * width);
    image->BitsChanged();
}

// Converts the pixel to hue, saturation and lightness in integers, adds to the hue and converts
// back, keeping the top byte. For example, 0xFF0000 with hue 85 gives 0x00FF00 less one step of
// rounding, 0x00FE00.
uint32_t ImageManager::HuePixel(uint32_t word, int hue)
{
    const int x = static_cast<int>((word >> 16) & 0xFFu);
    const int y = static_cast<int>((word >> 8) & 0xFFu);
    const int z = static_cast<int>(word & 0xFFu);
    const int max = std::max({ x, y, z });
    const int min = std::min({ x, y, z });
    const int lightness = (max + min) / 2;
    int h = 0;
    int s = 0;
    // A grey pixel keeps saturation 0, so hi and lo both equal its lightness and no hue changes
    // it. The test also keeps d from being a zero divisor.
    if (max != min) {
        const int d = max - min;
        s = 256 * d / (lightness <= 128 ? max + min : 512 - max - min);
        // h6 is six times the hue, with 256 for each sixth of the circle; the largest channel
        // picks the section and the other two the place in it.
        int h6 = 0;
        if (x == max)
            h6 = y == min ? 1280 + 256 * (max - z) / d : 256 + 256 * (y - max) / d;
        else if (y == max)
            h6 = z == min ? 256 + 256 * (max - x) / d : 768 + 256 * (z - max) / d;
        else
            h6 = x == min ? 768 + 256 * (max - y) / d : 1280 + 256 * (x - max) / d;
        h = h6 / 6;
    }
    // h can itself be 256, as for 0xFF0000. One subtraction is enough for a hue of 0 to 255: at
    // most 256 + 255 = 511, which becomes 255.
    int shifted = h + hue;
    if (shifted >= 256)
        shifted -= 256;
    const int hi = lightness < 128 ? lightness * (s + 255) / 255 : lightness + s - lightness * s / 255;
    const int lo = 2 * lightness - hi;
    const int sector = (6 * shifted) / 256;
    // Truncation can take f slightly past 255, for example 258 at a shifted hue of 85, so up and
    // down are clamped below.
    const int f = 6 * (shifted - (256 * sector) / 6);
    const double q = f * (hi - lo) / 255.0;
    const int up = std::min(255, static_cast<int>(lo + q));
    const int down = std::max(0, static_cast<int>(hi - q));
    int nx = hi;
    int ny = up;
    int nz = lo;
    switch (sector) {
    case 1: nx = down; ny = hi; nz = lo; break;
    case 2: nx = lo; ny = hi; nz = up; break;
    case 3: nx = lo; ny = down; nz = hi; break;
    case 4: nx = up; ny = lo; nz = hi; break;
    case 5: nx = hi; ny = lo; nz = down; break;
    default: break;
    }
    return (word & 0xFF000000u) | (static_cast<uint32_t>(nx & 0xFF) << 16) | (static_cast<uint32_t>(ny & 0xFF) << 8)
        | static_cast<uint32_t>(nz & 0xFF);
}

void ImageManager::ApplyHue(VelaImage* image, int hue)
{
    int width = 0;
    int height = 0;
    uint32_t* pixels = PixelsOf(image, width, height);
    if (!pixels)
        return;
    // The remainder of a negative number is negative or zero in C++, hence the second step: -10
    // becomes 246 and -256 becomes 0.
    if (hue < 0)
        hue = ((hue % 256) + 256) % 256;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; i++)
        pixels[i] = HuePixel(pixels[i], hue);
    image->BitsChanged();
}

bool ImageManager::ScaleImage(VelaImage* image, float scaleX, float scaleY)
{
    if (!image) {
        logMessage("Vela::ImageManager::ScaleImage :ERROR: Attempting to pass NULL Pointer");
        return false;
    }
    int width = 0;
    int height = 0;
    uint32_t* pixels = PixelsOf(image, width, height);
    // Sizes are truncated: 5 pixels at 0.5 give 2. Negative factors end up below 1 and are
    // refused.
    const int newWidth = static_cast<int>(scaleX * static_cast<float>(width));
    const int newHeight = static_cast<int>(scaleY * static_cast<float>(height));
    // A result without pixels is refused as well as a zero factor.
    if (scaleX == 0.0f || scaleY == 0.0f || !pixels || newWidth < 1 || newHeight < 1) {
        logMessage("Vela::ImageManager::ScaleImage :ERROR: ScaleX: %f ScaleY: %f ImageWidth: %d ImageHeight: %d "
                   "Bits %lX",
                   static_cast<double>(scaleX), static_cast<double>(scaleY), width, height,
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pixels)));
        return false;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Resampling starts from a copy, so the image keeps its old pixels until SetBits.
    auto* copy = new uint32_t[count];
    std::copy(pixels, pixels + count, copy);
    KImage resampled;
    resampled.setImage(width, height, true, copy);
    resampled.resizeImage(newWidth, newHeight);
    image->SetBits(resampled.getPixels(), resampled.getWidth(), resampled.getHeight());
    return true;
}

bool ImageManager::CreateRotatedImage(VelaImage* image, int rotation)
{
    if (!image) {
        logMessage("Vela::ImageManager::RotateImage :ERROR: NULL Pointer Passed ");
        return false;
    }
    // Only quarter turns are accepted; 0 is refused as well.
    if (rotation != 90 && rotation != 180 && rotation != 270) {
        logMessage("Vela::ImageManager::CreateRotatedImage :Warning: Attempt to call  with invalid rotation: %d",
                   rotation);
        return false;
    }
    int width = 0;
    int height = 0;
    uint32_t* pixels = PixelsOf(image, width, height);
    if (!pixels)
        return false;
    const int newWidth = rotation == 180 ? width : height;
    const int newHeight = rotation == 180 ? height : width;
    // A separate buffer is needed because turning in place would overwrite pixels not yet read.
    std::vector<uint32_t> turned(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            int nx = 0;
            int ny = 0;
            // With row 0 at the top, 90 turns counter-clockwise: in a 3 by 2 image the top right
            // pixel (2, 0) moves to (0, 0). 270 turns clockwise and takes (0, 0) to (1, 0).
            if (rotation == 90) {
                nx = y;
                ny = width - 1 - x;
            } else if (rotation == 180) {
                nx = width - 1 - x;
                ny = height - 1 - y;
            } else {
                nx = height - 1 - y;
                ny = x;
            }
            turned[static_cast<size_t>(ny) * newWidth + nx] = pixels[static_cast<size_t>(y) * width + x];
        }
    }
    image->SetBits(turned.data(), newWidth, newHeight);
    return true;
}

} // namespace Vela
