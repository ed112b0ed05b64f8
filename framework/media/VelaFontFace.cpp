/*
 * Hands out engine text faces through the function pair SetFactory installs; without one, creation
 * gives null. The mutex stays held while a factory function runs, so that function must not call
 * back into these three.
 */
#include "framework/media/VelaFontFace.h"

#include <mutex>

namespace Vela {

namespace {
std::mutex factoryLock;
VelaFontFace::Factory faceFactory;
} // namespace

VelaFontFace* VelaFontFace::CreateBitmap()
{
    std::lock_guard<std::mutex> guard(factoryLock);
    return faceFactory.bitmap ? faceFactory.bitmap() : nullptr;
}

VelaFontFace* VelaFontFace::CreateTrueType(const char* path)
{
    std::lock_guard<std::mutex> guard(factoryLock);
    return faceFactory.trueType ? faceFactory.trueType(path) : nullptr;
}

void VelaFontFace::SetFactory(const Factory& factory)
{
    std::lock_guard<std::mutex> guard(factoryLock);
    faceFactory = factory;
}

} // namespace Vela
