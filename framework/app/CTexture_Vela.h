#pragma once

#include "platform/particles/ITexture.h"

#include <cstdint>
#include <memory>

namespace SprayGraphics {
class CBitmap;
}

namespace Vela {

class CGraphics_Vela;
class VelaImage;

// A particle-library texture: an image of the bitmap's size holding a copy
// of its pixels. Its engine picture is made when first drawn.
class CTexture_Vela : public SprayGraphics::ITexture {
public:
    CTexture_Vela(CGraphics_Vela* device, const SprayGraphics::CBitmap& bitmap, uint32_t flags);
    ~CTexture_Vela() override;
    CTexture_Vela(const CTexture_Vela&) = delete;
    CTexture_Vela& operator=(const CTexture_Vela&) = delete;

    int OnDeviceLost() override { return 0; }
    int OnDeviceRestored() override { return 0; }

    VelaImage* GetImage() const { return image.get(); }
    CGraphics_Vela* GetDevice() const { return device; }

private:
    std::unique_ptr<VelaImage> image;
    CGraphics_Vela* device;
};

} // namespace Vela
