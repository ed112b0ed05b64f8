#pragma once

#include "platform/particles/ISprayFileIO.h"

#include <cstdint>
#include <memory>
#include <string>

class KResource;

// The reader the particle library loads an effect file through: a content
// file opened with the engine's file access, so effects come from the
// archive or the "res/" folder like all content. Read only.
class NSprayFile : public SprayParticles::ISprayFileIO {
public:
    // Opens path for reading; when that fails, every operation fails.
    explicit NSprayFile(const std::string& path);
    ~NSprayFile() override;
    NSprayFile(const NSprayFile&) = delete;
    NSprayFile& operator=(const NSprayFile&) = delete;

    int32_t Read(void* buffer, int32_t size) override;
    int32_t Write(const void* buffer, int32_t size) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;

private:
    std::unique_ptr<KResource> resource;
};
