#include "engine/image/KImageHandlerPgf.h"

#include "engine/image/KImage.h"
#include "engine/system/KLog.h"

#include <PGFimage.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

bool KImageHandlerPgf::check(const uint8_t* data, uint32_t size)
{
    return size >= 3 && std::memcmp(data, "PGF", 3) == 0;
}

bool KImageHandlerPgf::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    try {
        CPGFImage pgf;
        // The stream only reads the caller's buffer.
        CPGFMemoryStream stream(const_cast<UINT8*>(data), size);
        pgf.Open(&stream);
        if (pgf.Mode() == ImageModeBitmap || pgf.Mode() == ImageModeIndexedColor)
            return false;
        const uint32_t width = pgf.Width(), height = pgf.Height();
        std::unique_ptr<uint32_t[]> pixels(allocatePixels(width, height));
        if (!pixels)
            return false;
        pgf.Read(0);
        // Pictures without alpha leave the fourth byte alone: it reads 255.
        std::fill_n(pixels.get(), size_t(width) * height, 0xFFFFFFFFu);
        int channelMap[4] = { 2, 1, 0, 3 };
        pgf.GetBitmap(static_cast<int>(4 * width), reinterpret_cast<UINT8*>(pixels.get()), 32, channelMap);
        image.setImage(static_cast<int32_t>(width), static_cast<int32_t>(height), pgf.Channels() == 4,
                       pixels.release());
        return true;
    } catch (const IOException&) {
        logMessage("Error: Opening and reading PGF image failed");
    } catch (const std::bad_alloc&) {
        logMessage("Error: Opening and reading PGF image failed");
    }
    return false;
}

bool KImageHandlerPgf::encode(uint8_t*&, uint32_t&, const KImage&, int32_t)
{
    logMessage("PGF: encoding isn't supported yet");
    return false;
}
