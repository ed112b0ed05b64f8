#include "framework/app/CTexture_Vela.h"

#include "framework/media/VelaImage.h"
#include "platform/particles/CBitmap.h"

#include <cstring>
#include <vector>

namespace Vela {

// The library hands red, green, blue, alpha bytes, which is already the
// byte order of an image's pixel words (red in the low byte): a plain copy.
CTexture_Vela::CTexture_Vela(CGraphics_Vela* device, const SprayGraphics::CBitmap& bitmap, uint32_t)
    : image(std::make_unique<VelaImage>(false, true))
    , device(device)
{
    const size_t count = size_t{ bitmap.width } * bitmap.height;
    std::vector<uint32_t> words(count);
    if (bitmap.pixels && count > 0)
        std::memcpy(words.data(), bitmap.pixels, count * 4);
    image->SetPurgeBits(false);
    image->SetBits(words.data(), static_cast<int>(bitmap.width), static_cast<int>(bitmap.height));
    image->BitsChanged();
}

CTexture_Vela::~CTexture_Vela() = default;

} // namespace Vela
