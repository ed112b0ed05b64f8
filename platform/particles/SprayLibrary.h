#pragma once

#include "platform/particles/ISprayParticleLibrary.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace SprayParticles {

class SprayDeviceLink;

// Our particle library: effect files in the text format of README.md,
// sprites made at load time, drawing through one device. Files loaded with
// the same bytes share one parsed description and its device objects.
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
    // The resources of a file with these bytes: those of a file still
    // loaded, else parsed anew.
    std::shared_ptr<SprayFileResources> ResourcesFor(std::string text);
    void ForgetUnused();

    std::shared_ptr<SprayDeviceLink> link;
    uint32_t filesLoaded = 0;
    // Keyed by the whole text: a file changed on disk is different bytes,
    // so it is parsed again, and nothing has to say when to forget.
    std::unordered_map<std::string, std::weak_ptr<SprayFileResources>> byText;
};

} // namespace SprayParticles
