/*
 * Keeps pixel shaders usable across device resets: each object holds its compiled tokens and sits
 * in a shared list. Calls go to one bound device and do nothing while none is bound. Around a
 * reset, releasePixelShaders drops the device objects and recreatePixelShaders makes them again
 * from the tokens.
 */
#include "engine/graphics/KPixelShaderD3D9.h"

#include "engine/system/KLog.h"

using namespace platform::d3d;

namespace {

IDirect3DDevice9*& shaderDevice()
{
    static IDirect3DDevice9* device = nullptr;
    return device;
}

} // namespace

KPixelShaderD3D9::KPixelShaderD3D9(std::vector<uint32_t> code) : shaderCode(std::move(code))
{
    // A shader built before a device is bound gets no handle here, but being linked it gets one
    // from recreatePixelShaders.
    shaders().link(this);
    create();
}

KPixelShaderD3D9::~KPixelShaderD3D9()
{
    release();
    shaders().unlink(this);
}

KDeviceObjectList<KPixelShaderD3D9>& KPixelShaderD3D9::shaders()
{
    static KDeviceObjectList<KPixelShaderD3D9> list;
    return list;
}

void KPixelShaderD3D9::bindPixelShaderDevice(IDirect3DDevice9* device)
{
    // No reference is taken, so the device must outlive its binding.
    shaderDevice() = device;
}

void KPixelShaderD3D9::applyPixelShader(KPixelShader* shader)
{
    // The cast is unchecked: pass only this class or one derived from it.
    auto* own = static_cast<KPixelShaderD3D9*>(shader);
    if (own && own->shaderHandle && shaderDevice())
        shaderDevice()->SetPixelShader(own->shaderHandle);
}

void KPixelShaderD3D9::clearPixelShader()
{
    if (shaderDevice())
        shaderDevice()->SetPixelShader(nullptr);
}

void KPixelShaderD3D9::setPixelShaderRegister(int index, const float* values)
{
    if (shaderDevice() && values && index >= 0)
        shaderDevice()->SetPixelShaderConstantF(uint32_t(index), values, 1);
}

void KPixelShaderD3D9::releasePixelShaders()
{
    shaders().forEach([](KPixelShaderD3D9* shader) { shader->release(); });
}

void KPixelShaderD3D9::recreatePixelShaders()
{
    shaders().forEach([](KPixelShaderD3D9* shader) { shader->create(); });
}

void KPixelShaderD3D9::release()
{
    if (shaderHandle)
        shaderHandle->Release();
    shaderHandle = nullptr;
}

void KPixelShaderD3D9::create()
{
    if (shaderCode.empty() || !shaderDevice())
        return;
    // Drops any handle still held, which the new one would otherwise overwrite and leak.
    release();
    const int32_t result = shaderDevice()->CreatePixelShader(shaderCode.data(), &shaderHandle);
    if (FAILED(result)) {
        logMessage("D3D9: CreatePixelShader returned 0x%X, ERROR", unsigned(result));
        shaderHandle = nullptr;
    }
}
