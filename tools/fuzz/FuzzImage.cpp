// libFuzzer target for one image decoder, chosen at build time by
// K3_FUZZ_FORMAT (a format number). A successful decode must describe a
// whole picture: every pixel is read back.
#include "engine/image/KImage.h"

#include <cstddef>
#include <cstdint>

#if K3_FUZZ_FORMAT == 50
// libpgf does not free what CPGFImage::Open allocated when a damaged file
// makes it throw; that leak is the library's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpgf.so\n";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    KImage image;
    if (image.decodeImage(K3_FUZZ_FORMAT, data, static_cast<uint32_t>(size)) && !image.getCompression()) {
        volatile uint32_t sum = 0;
        for (int64_t i = 0; i < int64_t(image.getWidth()) * image.getHeight(); i++)
            sum = sum + image.getPixels()[i];
    }
    return 0;
}
