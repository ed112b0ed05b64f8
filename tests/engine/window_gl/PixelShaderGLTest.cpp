// OpenGL pixel shaders on a real context: a fragment program set on the
// window colours what is drawn, its constant comes from the window, and
// clearing it restores the fixed pipeline.

#include "engine/graphics/KGLDrawState.h"
#include "engine/graphics/KPixelShaderGL.h"
#include "engine/window/KWindowGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

namespace {

std::array<int, 4> centre()
{
    unsigned char rgba[4] = {};
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return { rgba[0], rgba[1], rgba[2], rgba[3] };
}

TEST(PixelShaderGL, ProgramReplacesTheColourStageUntilCleared)
{
    KWindowGL window(false);
    ASSERT_TRUE(window.openWindow(32, 32, -1, true, "shaders", 0));
    ASSERT_TRUE(window.extensions().pixelShaders);
    KPixelShaderGL shader("!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n");
    ASSERT_TRUE(shader.hasProgram());
    KPixelShaderGL broken("!!ARBfp1.0\nthis is not a program\nEND\n");
    EXPECT_FALSE(broken.hasProgram());

    window.setPixelShader(&shader);
    window.setPixelShaderConstant(0, 1);
    fillWindowRect(0, 0, 32, 32, 1, 0, 0, 1);
    EXPECT_EQ(centre(), (std::array<int, 4> { 255, 255, 255, 255 }));

    // Without a program the last one stays; null gives the fixed pipeline.
    window.setPixelShader(&broken);
    window.setPixelShaderConstant(0, 0);
    EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    window.setPixelShader(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    fillWindowRect(0, 0, 32, 32, 1, 0, 0, 1);
    EXPECT_EQ(centre(), (std::array<int, 4> { 255, 0, 0, 255 }));
}

} // namespace
