#pragma once

#include "platform/particles/ISprayFile.h"
#include "platform/particles/SprayEmitter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace SprayParticles {

class SprayFileResources;

// A loaded effect file. Its instances share its resources, so releasing the
// file first leaves them working.
class SprayFile final : public ISprayFile {
public:
    // loadNumber: how many files the library loaded before this one.
    SprayFile(std::shared_ptr<SprayFileResources> resources, uint32_t loadNumber);
    ~SprayFile() override = default;

    void AfterLoad() override;
    void Release() override;
    ISprayEmitterInstance* CreateEmitterInstance(int creationValue) override;
    int GetEmitterCount() const override;
    ISprayEmitter* GetEmitter(int index) override;

private:
    std::shared_ptr<SprayFileResources> resources;
    std::vector<SprayEmitter> emitters;
    uint32_t loadNumber;
    uint32_t instancesMade = 0;
};

} // namespace SprayParticles
