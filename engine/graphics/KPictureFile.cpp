/*
 * Encodes an image into a heap buffer and hands the bytes to an atomic file replacement, logging
 * whichever step fails.
 */
#include "engine/graphics/KPictureFile.h"

#include "engine/image/KImage.h"
#include "engine/system/KLog.h"
#include "platform/system/AtomicFile.h"

#include <memory>

bool writePictureFile(KImage& image, int imageFormat, const char* path, const char* prefix, const char* operation)
{
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!image.encodeImage(imageFormat, bytes, size, 94)) {
        logMessage("%s: failed to encode image in format %d for %s", prefix, imageFormat, operation);
        return false;
    }
    // Takes ownership of the encoder's array, so it is freed both when the write fails and when it
    // succeeds.
    const std::unique_ptr<uint8_t[]> encoded(bytes);
    if (!path || !platform::AtomicFile::replace(path, encoded.get(), size)) {
        logMessage("%s: cannot write %s for %s, ERROR", prefix, path ? path : "(no name)", operation);
        return false;
    }
    return true;
}
