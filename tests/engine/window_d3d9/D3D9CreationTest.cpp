// Opening the Direct3D 9 window: the creation log, the format tables, the
// back-buffer format and depth, the failure paths and the requirements; and
// the renderer factories.

#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/system/KMiscTools.h"
#include "engine/text/KTextRendering.h"
#include "engine/window/KRenderFactory.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/D3D9WindowRig.h"

#include <algorithm>

namespace d3d = platform::d3d;
namespace w32 = platform::win32;

namespace k3test {
namespace {

// Declared first: the only test that makes windows through the factory, so
// the remembered type is still unset when it starts.
TEST(RenderFactory, RemembersTheTypeOfTheLastWindowMade)
{
    EXPECT_EQ(getRendererType(), -1);
    // With no type remembered there is no back end to choose, so both makers return null.
    EXPECT_EQ(createRenderGraphic(), nullptr);
    EXPECT_EQ(createRenderBatch(), nullptr);
    // Types without a window give null and leave the remembered type as it was. The same is
    // checked below after a success: a refused 2 keeps the 3, and pictures and batches still come
    // from Direct3D 9.
    for (int type : { -1, 2, 4 }) {
        SCOPED_TRACE(type);
        EXPECT_EQ(createRenderWindow(type, false), nullptr);
        EXPECT_EQ(getRendererType(), -1);
    }
    std::unique_ptr<KWindow> window(createRenderWindow(3, false));
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<KWindowD3D9*>(window.get()), nullptr);
    EXPECT_EQ(getRendererType(), 3);
    EXPECT_EQ(createRenderWindow(2, false), nullptr);
    EXPECT_EQ(getRendererType(), 3);
    std::unique_ptr<KGraphic> picture(createRenderGraphic());
    std::unique_ptr<KBatch> batch(createRenderBatch());
    EXPECT_NE(dynamic_cast<KGraphicD3D9*>(picture.get()), nullptr);
    EXPECT_NE(dynamic_cast<KBatchD3D9*>(batch.get()), nullptr);
    // Text takes its pictures from the same maker.
    std::unique_ptr<KGraphic> page(makeTextPagePicture());
    EXPECT_NE(dynamic_cast<KGraphicD3D9*>(page.get()), nullptr);
}

// Every line, in this order, among the others of the log.
void expectInOrder(const std::vector<std::string>& logged, const std::vector<std::string>& expected)
{
    // The search goes on from the last match instead of the beginning, so a line that was logged
    // too early is not found. Lines are compared whole, down to a trailing space, and others may
    // stand between them.
    auto at = logged.begin();
    for (const std::string& line : expected) {
        at = std::find(at, logged.end(), line);
        // A failed ASSERT leaves only this helper, which stops the search at the end of the log.
        // The calling test carries on with its own checks.
        ASSERT_NE(at, logged.end()) << "missing or out of order: " << line;
    }
}

TEST_F(D3D9Window, WindowedCreationLogsTheDeviceAndBothFormatTables)
{
    // A device without DXT3 textures: the table follows the device.
    platform::testing::d3dConfig().formats.erase({ 0u, d3d::D3DFMT_DXT3 });
    ASSERT_TRUE(open(1920, 1080, true));
    expectInOrder(logLines("D3D9: "), {
        "D3D9: creating 800x600 game window (windowed mode)",
        "D3D9: display adapter is 'Kelvaro3 software rasterizer': vendor 0x1AF4, device 0x0D3D, subsystem "
        "0x00010001, driver version: 0x00030004 ",
        "D3D9: display driver is 'k3soft.drv'",
        "D3D9: device created successfully",
        "D3D9: display adapter uses hardware vertex processing",
        "D3D9: non-square textures are supported",
        "D3D9: display adapter supports 4096x4096 textures",
        "D3D9: 268435456 bytes (256 MB) of VRAM available",
        "D3D9: X1R5G5B5 textures are supported",
        "D3D9: R5G6B5 textures are supported",
        "D3D9: A1R5G5B5 textures are supported",
        "D3D9: A4R4G4B4 textures are supported",
        "D3D9: R8G8B8 textures are supported",
        "D3D9: X8R8G8B8 textures are supported",
        "D3D9: A8R8G8B8 textures are supported",
        "D3D9: DXT1 textures are supported",
        "D3D9: DXT3 textures are NOT supported",
        "D3D9: DXT5 textures are supported",
        "D3D9: X1R5G5B5 render targets are supported",
        "D3D9: R5G6B5 render targets are supported",
        "D3D9: A1R5G5B5 render targets are NOT supported",
        "D3D9: A4R4G4B4 render targets are NOT supported",
        "D3D9: R8G8B8 render targets are NOT supported",
        "D3D9: X8R8G8B8 render targets are supported",
        "D3D9: A8R8G8B8 render targets are supported",
        "D3D9: DXT1 render targets are NOT supported",
        "D3D9: DXT3 render targets are NOT supported",
        "D3D9: DXT5 render targets are NOT supported",
        "D3D9: game window successfully created, actual size is 800x600",
    });
    EXPECT_TRUE(logLines("fullscreen mode").empty());
    // The entries follow the order of the log lines above, from X1R5G5B5 at 0 to DXT5 at 9. Entry
    // 8 is the DXT3 removed from the device, and render targets are left with entries 0, 1, 5 and
    // 6.
    const bool textures[10] = { true, true, true, true, true, true, true, true, false, true };
    const bool targets[10] = { true, true, false, false, false, true, true, false, false, false };
    EXPECT_TRUE(std::equal(textures, textures + 10, window->getTextureFormats()));
    EXPECT_TRUE(std::equal(targets, targets + 10, window->getRenderTargetFormats()));
    // Windowed keeps the desktop's format and size.
    const auto& pp = window->getPresentParameters();
    EXPECT_EQ(pp.BackBufferFormat, d3d::D3DFMT_X8R8G8B8);
    EXPECT_EQ(pp.BackBufferWidth, 800u);
    EXPECT_EQ(pp.Windowed, 1);
    EXPECT_EQ(pp.PresentationInterval, d3d::D3DPRESENT_INTERVAL_ONE);
    EXPECT_EQ(window->getDepth(), 32);
    // The log counts bytes and this getter kilobytes: 268435456 / 1024 = 262144, which is 256 *
    // 1024.
    EXPECT_EQ(window->getTotalVideoMemoryKB(), 256 * 1024);
    // Opening leaves a scene already begun, so drawing can start before the first flip.
    EXPECT_TRUE(window->isInScene());
    EXPECT_EQ(modules.calls, (std::vector<std::string> { "bindPictures", "bindBatches", "bindShaders" }));
    EXPECT_EQ(getGameWindow(), window.get());

    window.reset();
    EXPECT_EQ(logLines("D3D9: cleaned up").size(), 1u);
    // Releasing runs in the reverse order of binding: shaders, batches, then pictures. The three
    // bind calls follow once more, so the last six entries are the whole of the shutdown.
    EXPECT_EQ(std::vector<std::string>(modules.calls.end() - 6, modules.calls.end()),
              (std::vector<std::string> { "releaseShaders", "releaseBatches", "releasePictures(all)", "bindPictures",
                                          "bindBatches", "bindShaders" }));
}

TEST_F(D3D9Window, FullScreenBackBufferFormatAndDepthFollowTheRequestedDepth)
{
    struct Case {
        int requested;
        bool r5g6b5;   // the device offers R5G6B5 back buffers
        d3d::D3DFORMAT format;
        int depth;
    } cases[] = {
        { 32, true, d3d::D3DFMT_X8R8G8B8, 32 },
        { 24, true, d3d::D3DFMT_X8R8G8B8, 32 },
        { 16, true, d3d::D3DFMT_R5G6B5, 16 },
        { 16, false, d3d::D3DFMT_X1R5G5B5, 16 },  // the last resort, taken unchecked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // Starts each case from the full format set, so that a format removed for one does not
        // stay missing for the next.
        platform::testing::resetD3D();
        // The 16-bit choice depends on the render target entry for R5G6B5. With it gone the window
        // falls to X1R5G5B5 and still reports a depth of 16.
        if (!c.r5g6b5)
            platform::testing::d3dConfig().formats.erase({ d3d::D3DUSAGE_RENDERTARGET, d3d::D3DFMT_R5G6B5 });
        // A 4:3 desktop of the game's own size: no correction, no mode switch.
        ASSERT_TRUE(open(800, 600, false, c.requested));
        EXPECT_EQ(window->getPresentParameters().BackBufferFormat, c.format);
        EXPECT_EQ(window->getPresentParameters().Windowed, 0);
        EXPECT_EQ(window->getDepth(), c.depth);
        EXPECT_EQ(logLines("D3D9: switched to fullscreen mode, 800x600x" + std::to_string(c.depth)).size(), 1u);
        window.reset();
        // Two cases log the same 800x600x32 line and two the same 800x600x16 line. Each expects to
        // find it once, so the log has to start afresh, after the old window has gone.
        restartLog();
    }
}

TEST_F(D3D9Window, FullScreenWithCorrectionRendersAtTheDesktopSize)
{
    // The area is fitted to the desktop's height: 1080 * 4 / 3 = 1440, and one less each way gives
    // the 1439x1079 in the log.
    ASSERT_TRUE(open(1920, 1080, false));
    expectInOrder(logLines("D3D9: "), {
        "D3D9: creating 800x600 game window (fullscreen mode)",
        "D3D9: desktop dimensions are 1920x1080: widescreen",
        "D3D9: enabling 4:3 aspect correction, actual game window resized to 1439x1079",
        "D3D9: switched to fullscreen mode, 1920x1080x32",
        "D3D9: game window successfully created, actual size is 1439x1079",
    });
    EXPECT_EQ(window->getPresentParameters().BackBufferWidth, 1920u);
    EXPECT_EQ(window->getPresentParameters().BackBufferHeight, 1080u);
    // The back buffer already has the desktop's size and the game is drawn into a part of it, so
    // the display mode is not changed.
    EXPECT_FALSE(w32::testing::lastDisplayChange().active);
    // The game area is the viewport.
    EXPECT_EQ(viewport().X, 240u);
    EXPECT_EQ(viewport().Width, 1439u);
    EXPECT_EQ(viewport().Height, 1079u);
}

TEST_F(D3D9Window, FullScreenWithoutCorrectionAsksTheDisplayForTheGameSize)
{
    // The last argument turns the aspect correction off. The back buffer then takes the game's
    // 800x600, and the display has to be switched to match.
    ASSERT_TRUE(open(1920, 1080, false, 32, false));
    EXPECT_EQ(logLines("D3D9: actual game window: 800 x 600").size(), 1u);
    auto change = w32::testing::lastDisplayChange();
    EXPECT_TRUE(change.active);
    EXPECT_EQ(change.mode.dmPelsWidth, 800u);
    EXPECT_EQ(change.mode.dmPelsHeight, 600u);
    EXPECT_EQ(window->getPresentParameters().BackBufferWidth, 800u);
    window.reset();
    // Destroying the window must give the desktop its own mode back.
    EXPECT_FALSE(w32::testing::lastDisplayChange().active);
}

TEST_F(D3D9Window, VertexProcessingFallsBackToSoftware)
{
    struct Case {
        const char* description;
        uint32_t failedCreations;
        const char* processing;
    } cases[] = {
        { "Kelvaro3 software rasterizer", 0, "hardware" },
        { "Mobile Intel(R) 965 Express Chipset Family", 0, "software" },
        { "Kelvaro3 software rasterizer", 1, "software" },  // the retry
        { nullptr, 0, "hardware" },  // a description longer than the name keeps
    };
    for (const Case& c : cases) {
        std::string description = c.description ? c.description : std::string(300, 'x');
        SCOPED_TRACE(description);
        platform::testing::resetD3D();
        platform::testing::d3dConfig().description = description;
        platform::testing::failD3DCreateDevice(c.failedCreations);
        ASSERT_TRUE(open(1920, 1080, true));
        EXPECT_EQ(logLines(std::string("D3D9: display adapter uses ") + c.processing + " vertex processing").size(), 1u);
        // The buffer is larger than the 255 characters the window keeps, so any cut seen below is
        // the window's own. For the 300-character description substr gives the first 255, and
        // shorter ones pass unchanged.
        char name[512];
        window->getDisplayAdapterName(name, sizeof(name));
        EXPECT_EQ(std::string(name), description.substr(0, 255));
        window.reset();
        restartLog();
    }
}

TEST_F(D3D9Window, CreationFailuresAreLoggedAndLeaveNoWindow)
{
    struct Case {
        const char* name;
        void (*arrange)();
        const char* line;
    } cases[] = {
        { "library", [] { platform::testing::failD3DLibrary("d3d9.dll"); }, "D3D9: couldn't open d3d9.dll, ERROR" },
        { "device", [] { platform::testing::failD3DCreateDevice(2); },
          "D3D9: CreateDevice returned 0x8876086A, ERROR" },
        { "texture size", [] { platform::testing::d3dConfig().maxTextureWidth = 256; },
          "D3D9: minimum requirement of 512x512 textures not met, ERROR" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::resetD3D();
        c.arrange();
        EXPECT_FALSE(open(1920, 1080, true));
        EXPECT_EQ(logLines(c.line).size(), 1u);
        // The window object outlives the failed open, and its getters have to show that neither a
        // native window nor a device was left behind.
        EXPECT_EQ(window->getWindowHandle(), nullptr);
        EXPECT_EQ(window->getDevice(), nullptr);
        window.reset();
        restartLog();
    }
    // Unknown texture limits pass; memory and render targets are checked.
    platform::testing::resetD3D();
    w32::testing::setDesktopSize(1920, 1080);
    // Built by hand instead of through open, because the requirements must be set before
    // openWindow checks them.
    window = std::make_unique<KWindowD3D9>(false);
    // Asks for 512u << 20 = 536870912 bytes, twice the 268435456 the device reports.
    window->setRequirements(512, 512u << 20, true);
    modules.renderTargetsWork = false;
    EXPECT_FALSE(window->openWindow(800, 600, 32, true, "t", 0));
    EXPECT_EQ(logLines("D3D9: minimum requirement of 512 MB of VRAM not met, ERROR").size(), 1u);
    EXPECT_EQ(logLines("D3D9: render targets are NOT supported").size(), 1u);
    // The memory and render target errors both come from the one attempt, so the first unmet
    // requirement does not end the checks.
    EXPECT_EQ(logLines("D3D9: minimum requirement of render targets support not met, ERROR").size(), 1u);
    EXPECT_NE(std::find(modules.calls.begin(), modules.calls.end(), "probeRenderTarget 256x256"), modules.calls.end());
}

TEST_F(D3D9Window, DepthBufferIsProbedWhenWanted)
{
    // With D16 taken from the device the choice lands on D24X8, which shows that the format is
    // looked up and not assumed.
    platform::testing::d3dConfig().formats.erase({ d3d::D3DUSAGE_DEPTHSTENCIL, d3d::D3DFMT_D16 });
    w32::testing::setDesktopSize(1920, 1080);
    // The true asks for a depth buffer, which openWindow then turns into the automatic depth
    // settings checked below.
    window = std::make_unique<KWindowD3D9>(true);
    ASSERT_TRUE(window->openWindow(800, 600, 32, true, "t", 0));
    EXPECT_EQ(window->getPresentParameters().EnableAutoDepthStencil, 1);
    EXPECT_EQ(window->getPresentParameters().AutoDepthStencilFormat, d3d::D3DFMT_D24X8);
    EXPECT_EQ(logLines("D3D9: created 24 bits depth buffer").size(), 1u);
}

} // namespace
} // namespace k3test
