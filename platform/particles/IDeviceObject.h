#pragma once

namespace SprayGraphics {

// Base of everything a device makes for the library. The library owns what it
// asked for and deletes it through this destructor.
class IDeviceObject {
public:
    virtual ~IDeviceObject() = default;
    // Told before the device loses its objects and after it got them back;
    // 0 = handled.
    virtual int OnDeviceLost() = 0;
    virtual int OnDeviceRestored() = 0;
};

} // namespace SprayGraphics
