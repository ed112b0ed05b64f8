/*
 * Answers a Direct3D adapter's queries from one configuration table instead of hardware. Each
 * query reads the table afresh, so a change to it shows in the next answer. Adapter 0 is the only
 * one; the queries that take an index refuse others before writing any output.
 */
#include "platform/d3d/SoftAdapter.h"

#include "platform/d3d/SoftFormat.h"

#include <cstring>

namespace platform::d3d {

namespace {
void copyText(char* out, size_t size, const std::string& text)
{
    // Without this, size - 1 would wrap round and the terminator would land outside the buffer.
    if (size == 0)
        return;
    // Leaves room for the terminator: size 4 and "abcdef" copy three characters, with the zero at
    // out[3].
    size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
} // namespace

SoftDeviceConfig& SoftAdapter::table()
{
    // Built on first use, so callers during static initialisation still find it constructed.
    static SoftDeviceConfig config;
    return config;
}

int32_t SoftAdapter::displayMode(uint32_t adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    *mode = config().displayMode;
    return D3D_OK;
}

int32_t SoftAdapter::caps(uint32_t adapter, D3DCAPS9* caps)
{
    if (adapter != 0 || !caps)
        return D3DERR_INVALIDCALL;
    // Qualified because the local name already hides the function in its own initialiser.
    const SoftDeviceConfig& config = SoftAdapter::config();
    *caps = {};
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->TextureCaps = config.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0;
    caps->MaxTextureWidth = config.maxTextureWidth;
    caps->MaxTextureHeight = config.maxTextureHeight;
    caps->VertexProcessingCaps = config.vertexProcessingCaps;
    caps->MaxActiveLights = 8;
    caps->MaxSimultaneousTextures = 2;
    return D3D_OK;
}

int32_t SoftAdapter::checkFormat(uint32_t adapter, D3DFORMAT adapterFormat, uint32_t usage, D3DRESOURCETYPE type,
                                 D3DFORMAT format)
{
    if (adapter != 0 || (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_SURFACE))
        return D3DERR_INVALIDCALL;
    const SoftDeviceConfig& config = SoftAdapter::config();
    if (!config.formats.count({D3DUSAGE_RENDERTARGET, uint32_t(adapterFormat)}))
        return D3DERR_NOTAVAILABLE;
    // Other usage bits don't affect the answer; a plain texture is looked up under usage 0.
    uint32_t use = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
    if (use == (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return D3DERR_INVALIDCALL;
    return config.formats.count({use, uint32_t(format)}) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

int32_t SoftAdapter::checkDepthMatch(uint32_t adapter, D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    const SoftDeviceConfig& config = SoftAdapter::config();
    // Each format is checked alone, so any listed target goes with any listed depth format.
    return config.formats.count({D3DUSAGE_RENDERTARGET, uint32_t(renderTargetFormat)}) &&
                   config.formats.count({D3DUSAGE_DEPTHSTENCIL, uint32_t(depthFormat)})
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

void SoftAdapter::describe(char* driver, size_t driverSize, char* description, size_t descriptionSize)
{
    const SoftDeviceConfig& config = SoftAdapter::config();
    copyText(driver, driverSize, config.driver);
    copyText(description, descriptionSize, config.description);
}

} // namespace platform::d3d
