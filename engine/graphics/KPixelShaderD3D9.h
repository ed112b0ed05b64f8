#pragma once

#include "engine/graphics/KDeviceObjectList.h"
#include "engine/graphics/KPixelShader.h"
#include "platform/d3d/Direct3D9.h"

#include <cstdint>
#include <vector>

// A Direct3D 9 pixel shader: the device object and the compiled tokens it
// is made from, kept so that it can be made again after a device reset.
class KPixelShaderD3D9 : public KPixelShader {
public:
    // Keeps the tokens and makes the device object when a device is bound.
    explicit KPixelShaderD3D9(std::vector<uint32_t> code);
    ~KPixelShaderD3D9() override;

    // Operations the window calls.
    static void bindPixelShaderDevice(platform::d3d::IDirect3DDevice9* device);
    // Sets the shader on the device; a shader without a device object is ignored.
    static void applyPixelShader(KPixelShader* shader);
    static void clearPixelShader();
    // One four-float constant register.
    static void setPixelShaderRegister(int index, const float* values);
    static void releasePixelShaders();
    static void recreatePixelShaders();
    static KDeviceObjectList<KPixelShaderD3D9>& shaders();

    bool hasDeviceObject() const { return shaderHandle != nullptr; }

private:
    void release();
    void create();

    platform::d3d::IDirect3DPixelShader9* shaderHandle = nullptr;
    std::vector<uint32_t> shaderCode;
};
