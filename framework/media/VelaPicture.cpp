/*
 * Creates pictures through one shared factory, held in an atomic pointer so that threads can set
 * and read it concurrently.
 */
#include "framework/media/VelaPicture.h"

#include <atomic>

namespace Vela {

namespace {
std::atomic<VelaPicture::Factory> pictureFactory { nullptr };
}

VelaPicture* VelaPicture::Create()
{
    Factory factory = pictureFactory.load(std::memory_order_acquire);
    return factory ? factory() : nullptr;
}

void VelaPicture::SetFactory(Factory factory)
{
    pictureFactory.store(factory, std::memory_order_release);
}

} // namespace Vela
