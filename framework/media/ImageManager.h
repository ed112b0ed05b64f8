#pragma once

#include "framework/media/SharedTable.h"
#include "framework/media/VelaImage.h"

#include <string>

namespace Vela {

// Shares loaded images between users through a table keyed by the
// upper-cased path and variant, deletes the entries nobody uses when purged
// (after every main-loop pass), and offers the pixel operations of the
// resource manifest.
class ImageManager {
public:
    ImageManager() = default;
    ~ImageManager() = default;
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // The shared image of the key, loaded on first use (outside the lock); a
    // path beginning with '!' gives an empty image. isNew tells whether this
    // call made the entry. An entry whose load failed keeps a null image
    // until purged.
    SharedItemRef<VelaImage> GetSharedImage(const std::wstring& path, const std::wstring& variant,
                                            bool findAlphaMask, bool& isNew, bool allowTiling = true,
                                            bool trueColor = false);
    // A new unshared image, or null when it does not load.
    static VelaImage* LoadImage(const std::wstring& path, bool findAlphaMask, bool allowTiling, bool trueColor);
    static VelaImage* LoadImage(const std::string& path, bool findAlphaMask, bool allowTiling, bool trueColor);
    // Deletes entries without users, or every entry.
    void Purge(bool all);
    size_t GetEntryCount();

    // Factors: c[0] for bits 16-23, c[1] 8-15, c[2] 0-7, c[3] 24-31.
    static void ColorizeImage(VelaImage* image, const int factors[4]);
    static void MirrorImageX(VelaImage* image);
    static void MirrorImageY(VelaImage* image);
    static void ApplyHue(VelaImage* image, int hue);
    static bool ScaleImage(VelaImage* image, float scaleX, float scaleY);
    static bool CreateRotatedImage(VelaImage* image, int rotation);

    // The hue shift of one pixel word (alpha kept).
    static uint32_t HuePixel(uint32_t word, int hue);

private:
    SharedTable<VelaImage> table;
};

} // namespace Vela
