#pragma once

namespace SprayParticles {

class ISprayEmitter;
class ISprayEmitterInstance;

// A loaded effect file. Files and instances do not depend on the library
// object staying alive: after the library's Release they still simulate and
// release safely, they only stop drawing.
class ISprayFile {
public:
    // Makes the file's textures and vertex memory on the device, if there is one.
    virtual void AfterLoad() = 0;
    // Frees the file; its instances stay valid until released themselves.
    virtual void Release() = 0;
    // A new instance of the emitter whose creation value is given; null when
    // no emitter has it. Owned by the caller (ISprayEmitterInstance::Release).
    virtual ISprayEmitterInstance* CreateEmitterInstance(int creationValue) = 0;
    virtual int GetEmitterCount() const = 0;
    // Emitter index (0..count-1), owned by the file; null outside that range.
    virtual ISprayEmitter* GetEmitter(int index) = 0;

protected:
    virtual ~ISprayFile() = default;
};

} // namespace SprayParticles
