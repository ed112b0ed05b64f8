#include "platform/particles/SprayLibrary.h"

#include "platform/particles/CSprayException.h"
#include "platform/particles/EffectParser.h"
#include "platform/particles/ISprayFileIO.h"
#include "platform/particles/SprayDeviceLink.h"
#include "platform/particles/SprayFile.h"
#include "platform/particles/SprayFileResources.h"
#include "platform/particles/SprayTesting.h"
#include "platform/particles/SpriteGenerator.h"

#include <cstdint>

namespace SprayParticles {

ISprayParticleLibrary* CreateParticleLibrary(int version)
{
    return version == kSprayLibraryVersion ? new SprayLibrary() : nullptr;
}

void DestroyParticleLibrary(ISprayParticleLibrary* library)
{
    delete library;
}

SprayLibrary::SprayLibrary() : link(std::make_shared<SprayDeviceLink>()) {}

SprayLibrary::~SprayLibrary()
{
    Release();
}

// Every load still reads the whole file through its reader; only a text
// not loaded already is parsed. The copies of one effect then share its
// sprites on the device as well, and each file keeps its own load number,
// so copies still burn apart.
ISprayFile* SprayLibrary::LoadFile(ISprayFileIO* reader)
{
    std::shared_ptr<SprayFileResources> resources = ResourcesFor(ReadAll(reader));
    return new SprayFile(std::move(resources), filesLoaded++);
}

std::shared_ptr<SprayFileResources> SprayLibrary::ResourcesFor(std::string text)
{
    platform::testing::SprayLoadCounter* const counter = platform::testing::SprayLoadCounter::Active();
    if (counter)
        counter->filesRead++;
    ForgetUnused();
    if (const auto known = byText.find(text); known != byText.end())
        if (std::shared_ptr<SprayFileResources> shared = known->second.lock())
            return shared;
    EffectDescription effect = EffectParser::Parse(text);
    for (TextureDescription& texture : effect.textures)
        texture.pixels = SpriteGenerator::Make(texture.shape, texture.size);
    if (counter)
        counter->filesParsed++;
    auto made = std::make_shared<SprayFileResources>(std::move(effect), link);
    byText[std::move(text)] = made;
    return made;
}

void SprayLibrary::ForgetUnused()
{
    std::erase_if(byText, [](const auto& entry) { return entry.second.expired(); });
}

void SprayLibrary::SetDevice(SprayGraphics::IDevice* device)
{
    link->SetDevice(device);
}

void SprayLibrary::Release()
{
    // Files may outlive us (their owners are freed later); they keep the link
    // and find no device, while what they made on the old device goes now.
    link->SetDevice(nullptr);
}

std::string SprayLibrary::ReadAll(ISprayFileIO* reader)
{
    if (!reader)
        throw CSprayException("no file to read");
    if (reader->Seek(0, 2) != 0)
        throw CSprayException("the file cannot be read (missing or unreadable)");
    const int32_t size = reader->Tell();
    if (reader->Seek(0, 0) != 0)
        throw CSprayException("the file cannot be read (missing or unreadable)");
    if (size <= 0)
        throw CSprayException("the file is empty");
    if (size > kMaxFileBytes)
        throw CSprayException("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::string text(static_cast<size_t>(size), '\0');
    if (reader->Read(text.data(), size) != size)
        throw CSprayException("the file cannot be read (it ended early)");
    return text;
}

} // namespace SprayParticles
