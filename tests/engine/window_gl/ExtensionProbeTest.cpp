// The extension probe over made-up driver answers: which flags each answer
// gives and which entry points are kept.

#include "engine/window/KGLExtensions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Names the made-up driver has no entry point for. The set is shared by the tests and outlives
// each one, so a test that depends on entry points clears or assigns it before it probes.
std::set<std::string> gMissing;

void someEntry() {}

// Each name outside gMissing gets the same non-null address, so the pointers a probe keeps can
// only be compared with null. They must not be called, as someEntry does not have their real
// signatures.
platform::gl::PROC fakeLookup(const char* name)
{
    return gMissing.count(name) ? nullptr : &someEntry;
}

struct Driver {
    const char* version;
    const char* renderer;
    const char* vendor;
    const char* extensions;
};

// The defaults stand for a driver with no window-system extensions, so tests of the renderer or
// version need to fill in only the four Driver strings.
KGLExtensions probe(const Driver& d, const char* windowExtensions = nullptr, bool swapListed = false,
                    int maxTexture = 2048)
{
    KGLExtensions::DriverStrings strings;
    strings.version = d.version;
    strings.renderer = d.renderer;
    strings.vendor = d.vendor;
    strings.extensions = d.extensions;
    strings.windowExtensions = windowExtensions;
    strings.swapControlListed = swapListed;
    strings.maxTextureSize = maxTexture;
    return KGLExtensions::probe(strings, &fakeLookup);
}

// The renderer name alone turns acceleration off, while the vendor name can raise the warning by
// itself: "Fast Card" from "MICROSOFT CORPORATION" is accelerated yet warned about. Case does not
// matter, and null strings count as accelerated without a warning.
TEST(ExtensionProbe, RendererAndVendorDecideAcceleration)
{
    struct Case {
        const char* renderer;
        const char* vendor;
        bool accelerated, warning;
    } cases[] = {
        { "GDI Generic", "Microsoft Corporation", false, true },
        { "gdi generic", "Someone", false, true },
        { "Fast Card", "MICROSOFT CORPORATION", true, true },
        { "llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa/X.org", true, false },
        { nullptr, nullptr, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer ? c.renderer : "(none)");
        KGLExtensions found = probe({ "1.1", c.renderer, c.vendor, "" });
        EXPECT_EQ(found.accelerated, c.accelerated);
        EXPECT_EQ(found.softwareWarning, c.warning);
    }
}

// The expected edgeClamp is 2 from version 1.2 on or when the EXT name is listed, 1 when only the
// SGIS name is, and 0 otherwise. Only the leading number counts as the version, so "2.0 Vendor
// 5.1" gives 2.0; null or unreadable text gives 1.0.
TEST(ExtensionProbe, VersionsAndEdgeClamp)
{
    struct Case {
        const char* version;
        const char* extensions;
        double number;
        int edgeClamp;
    } cases[] = {
        { "1.1.0", "GL_SGIS_texture_edge_clamp", 1.1, 1 },
        { "1.1", "GL_SGIS_texture_edge_clamp GL_EXT_texture_edge_clamp", 1.1, 2 },
        { "1.1", "", 1.1, 0 },
        { "1.2", "", 1.2, 2 },
        { "2.0 Vendor 5.1", "GL_SGIS_texture_edge_clamp", 2.0, 2 },
        { "4.5 (Compatibility Profile) Mesa 22.3.6", "", 4.5, 2 },
        { nullptr, "", 1.0, 0 },
        { "unknown", "", 1.0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(none)");
        KGLExtensions found = probe({ c.version, "r", "v", c.extensions });
        EXPECT_DOUBLE_EQ(found.version, c.number);
        EXPECT_EQ(found.edgeClamp, c.edgeClamp);
    }
}

TEST(ExtensionProbe, EntryPointsMustAllBeThere)
{
    const char* everything = "GL_ARB_multitexture GL_NV_texture_rectangle GL_ARB_vertex_buffer_object "
                             "GL_ARB_shading_language_100 GL_ARB_shader_objects";
    const char* windowSystem = "WGL_ARB_pixel_format WGL_ARB_pbuffer WGL_ARB_render_texture";
    gMissing.clear();
    KGLExtensions all = probe({ "2.1", "r", "v", everything }, windowSystem, true);
    EXPECT_TRUE(all.nonSquareTextures && all.multitexture && all.vertexBufferObjects && all.pixelShaders
                && all.renderTargets && all.swapControl);
    EXPECT_NE(all.glDeleteBuffersARB, nullptr);

    // One buffer call missing: no buffer objects, and none of the four kept.
    gMissing = { "glDeleteBuffersARB" };
    KGLExtensions noDelete = probe({ "2.1", "r", "v", everything }, windowSystem, true);
    EXPECT_FALSE(noDelete.vertexBufferObjects);
    EXPECT_EQ(noDelete.glGenBuffersARB, nullptr);
    EXPECT_EQ(noDelete.glBindBufferARB, nullptr);
    EXPECT_EQ(noDelete.glBufferDataARB, nullptr);
    // A missing call switches off its own feature only.
    EXPECT_TRUE(noDelete.multitexture);

    // One name from each of four features. The assignment replaces the earlier set, so
    // glDeleteBuffersARB can be found again.
    gMissing = { "glClientActiveTextureARB", "wglQueryPbufferARB", "glBindProgramARB", "wglSwapIntervalEXT" };
    KGLExtensions partial = probe({ "2.1", "r", "v", everything }, windowSystem, true);
    EXPECT_FALSE(partial.multitexture);
    EXPECT_FALSE(partial.renderTargets);
    EXPECT_FALSE(partial.pixelShaders);
    EXPECT_FALSE(partial.swapControl);
    // With every lookup succeeding again, the flags below can only be off because of what is
    // listed.
    gMissing.clear();

    // Listed extensions are needed as well as entry points.
    KGLExtensions unlisted = probe({ "2.1", "r", "v", "GL_ARB_shader_objects" }, "WGL_ARB_pbuffer", false);
    EXPECT_FALSE(unlisted.pixelShaders || unlisted.renderTargets || unlisted.swapControl || unlisted.multitexture);
    EXPECT_EQ(unlisted.glActiveTextureARB, nullptr);
}

TEST(ExtensionProbe, NoExtensionStringLeavesEveryFlagOff)
{
    gMissing.clear();
    // Version 3.0 and a listed swap control would otherwise give edgeClamp 2 and swapControl. A
    // null extension string overrides both, unlike the empty string, with which version 1.2 still
    // gets 2.
    KGLExtensions found = probe({ "3.0", "r", "v", nullptr }, nullptr, true, 0);
    EXPECT_FALSE(found.nonSquareTextures || found.swapControl || found.multitexture || found.vertexBufferObjects
                 || found.pixelShaders || found.renderTargets);
    EXPECT_EQ(found.edgeClamp, 0);
    EXPECT_EQ(found.maxTextureSize, 1024); // a driver answering 0
}

} // namespace
