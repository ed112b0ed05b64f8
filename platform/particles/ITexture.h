#pragma once

#include "platform/particles/IDeviceObject.h"

namespace SprayGraphics {

// A picture the device made from a CBitmap; only ever handed back to the
// device in IDevice::SetTexture.
class ITexture : public IDeviceObject {
};

} // namespace SprayGraphics
