#pragma once

#include "platform/particles/ISprayParticleLibrary.h"

#include <memory>
#include <string>

namespace SprayParticles {

class SprayDeviceLink;

// Our particle library: effect files in the text format of README.md,
// sprites made at load time, drawing through one device.
class SprayLibrary final : public ISprayParticleLibrary {
public:
    // Effect files above this size are refused unread.
    static constexpr int32_t kMaxFileBytes = 1 << 20;

    SprayLibrary();
    ~SprayLibrary() override;

    ISprayFile* LoadFile(ISprayFileIO* reader) override;
    void SetDevice(SprayGraphics::IDevice* device) override;
    void Release() override;

private:
    static std::string ReadAll(ISprayFileIO* reader);

    std::shared_ptr<SprayDeviceLink> link;
    uint32_t filesLoaded = 0;
};

} // namespace SprayParticles
