#pragma once

namespace SprayParticles {

// An emitter as described in a loaded file; owned by the file.
class ISprayEmitter {
public:
    // The value ISprayFile::CreateEmitterInstance wants for this emitter.
    virtual int GetCreationValue() const = 0;

protected:
    virtual ~ISprayEmitter() = default;
};

} // namespace SprayParticles
