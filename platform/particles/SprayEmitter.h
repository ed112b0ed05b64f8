#pragma once

#include "platform/particles/ISprayEmitter.h"

namespace SprayParticles {

// An emitter of a loaded file; its creation value is its place in the file.
class SprayEmitter final : public ISprayEmitter {
public:
    explicit SprayEmitter(int index) : index(index) {}
    ~SprayEmitter() override = default;

    int GetCreationValue() const override { return index; }

private:
    int index;
};

} // namespace SprayParticles
