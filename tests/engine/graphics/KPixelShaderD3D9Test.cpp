/*
 * Checks that a pixel shader's device object can be dropped and made again around a device reset.
 * The fixture creates a 64 x 64 test device and binds it through a static call, so the binding is
 * shared by all shaders and has to be cleared before the device is released.
 */
#include "engine/graphics/KPixelShaderD3D9.h"

#include "tests/support/PictureRig.h"
#include "platform/d3d/D3DTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::d3d;

class PixelShaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = k3test::createTestDevice(&d3d, 64, 64);
        ASSERT_NE(device, nullptr);
        KPixelShaderD3D9::bindPixelShaderDevice(device);
    }
    void TearDown() override
    {
        KPixelShaderD3D9::bindPixelShaderDevice(nullptr);
        device->Release();
        d3d->Release();
        platform::testing::resetD3D();
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(PixelShaders, DeviceObjectsGoAndComeBackAroundAReset)
{
    // Nothing to do with no shaders.
    KPixelShaderD3D9::releasePixelShaders();
    KPixelShaderD3D9::recreatePixelShaders();
    EXPECT_EQ(KPixelShaderD3D9::shaders().count(), 0);

    KPixelShaderD3D9 shader({ 0xFFFF0200u, 0x0000FFFFu });
    EXPECT_TRUE(shader.hasDeviceObject());
    KPixelShaderD3D9::releasePixelShaders();
    EXPECT_FALSE(shader.hasDeviceObject());
    KPixelShaderD3D9::recreatePixelShaders();
    EXPECT_TRUE(shader.hasDeviceObject());
}

TEST_F(PixelShaders, AShaderWithoutCodeIsNeverMade)
{
    // A shader built from an empty code list is still a valid object, but a recreate pass must
    // leave it without a device object.
    KPixelShaderD3D9 shader({});
    KPixelShaderD3D9::recreatePixelShaders();
    EXPECT_FALSE(shader.hasDeviceObject());
}

} // namespace
