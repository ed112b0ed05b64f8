#pragma once

#include "engine/files/KResource.h"
#include "engine/system/KObjectBase.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The system's font folder. Debian's Liberation fonts stand in for the
// system fonts that dialogs fall back to ("arial.ttf").
constexpr const char* kSystemFontsFolder = "/usr/share/fonts/truetype/liberation2/";

// A font file read by FreeType: content through the engine's file access, or
// a font of the system's font folder read directly (content paths cannot be
// absolute). Kept open while the face lives.
class KFontFile : public KObjectBase {
public:
    KFontFile() = default;
    ~KFontFile() override;
    KFontFile(const KFontFile&) = delete;
    KFontFile& operator=(const KFontFile&) = delete;

    bool open(const char* path);
    void close();
    uint32_t size() const { return length; }
    bool seek(uint32_t offset);
    // The number of bytes read, 0 on failure.
    uint32_t read(void* buffer, uint32_t count);

    // The file that path names in the system's font folder, with the
    // stand-ins applied; empty when path is not a system font.
    static std::string systemFontPath(const char* path);

private:
    KResource resource;
    bool resourceOpen = false;
    std::FILE* file = nullptr;
    uint32_t length = 0;
};
