#pragma once

namespace SprayGraphics {
class IDevice;
}

namespace SprayParticles {

class ISprayFile;
class ISprayFileIO;

// The particle library: loads effect files and plays them through a device.
// Made by CreateParticleLibrary, ended by Release then DestroyParticleLibrary.
class ISprayParticleLibrary {
public:
    virtual ~ISprayParticleLibrary() = default;
    // Reads one effect file through reader only (not kept). Returns the file,
    // released by ISprayFile::Release; throws CSprayException on any fault.
    virtual ISprayFile* LoadFile(ISprayFileIO* reader) = 0;
    // Everything draws through device from now on (not owned; null = none).
    virtual void SetDevice(SprayGraphics::IDevice* device) = 0;
    // Shut-down: frees every device object of every file still loaded and
    // forgets the device, which may already be gone.
    virtual void Release() = 0;
};

// version must be 65802; null otherwise.
ISprayParticleLibrary* CreateParticleLibrary(int version);
// Deletes a library made by CreateParticleLibrary (null is fine).
void DestroyParticleLibrary(ISprayParticleLibrary* library);

constexpr int kSprayLibraryVersion = 65802;

} // namespace SprayParticles
