/*
 * Opens a real KWindowD3D9 on the test platform and lets a test inspect what it did. SetUp
 * registers RecordingModules as the window's device modules, so calls to them are recorded and
 * fills are drawn with plain Direct3D. After open, a test compares the recorded calls, the log
 * file and the device's pixels, viewport and transforms. Modules, log, desktop size and sleeper
 * are process-wide, so TearDown puts them back for the next test.
 */
#include "tests/support/D3D9WindowRig.h"

#include "engine/system/KLog.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/win32/Win32Api.h"

#include <SDL.h>

#include <sstream>

namespace d3d = platform::d3d;
namespace w32 = platform::win32;

namespace k3test {

void RecordingModules::bindPictureDevice(KWindowD3D9* w)
{
    window = w;
    calls.push_back("bindPictures");
}

bool RecordingModules::probeRenderTarget(int width, int height)
{
    calls.push_back("probeRenderTarget " + std::to_string(width) + "x" + std::to_string(height));
    // The test chooses the answer through this flag; no target is really created.
    return renderTargetsWork;
}

void RecordingModules::fillDeviceRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a)
{
    // Recorded before the alpha check, so a fully transparent fill shows up in the list though
    // nothing is drawn. The colour is not kept, just the alpha.
    fills.push_back({ x1, y1, x2, y2, a });
    if (a <= 0.0f)
        return;
    // Truncates rather than rounds: 0.5 gives 127, not 128.
    auto channel = [](float v) { return static_cast<uint32_t>(v * 255.0f) & 0xFF; };
    draw(x1, y1, x2, y2, d3d::D3DCOLOR_ARGB(channel(a), channel(r), channel(g), channel(b)));
}

void RecordingModules::draw(float x1, float y1, float x2, float y2, uint32_t argb)
{
    // Does nothing before a window is bound or while its device is lost, so callers need no check
    // of their own.
    if (!window || !window->getDevice() || window->isDeviceLost())
        return;
    d3d::IDirect3DDevice9* device = window->getDevice();
    // The field order and sizes must match the FVF below: three floats of position, a packed
    // colour, then one pair of texture coordinates, 24 bytes in all.
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // In strip order, corners 0, 1, 2 and 1, 2, 3 make the two halves of the rectangle. The y
    // values are negated, as TestHost's projection also expects.
    const Vertex quad[4] = {
        { x1, -y1, 0, argb, 0, 0 },
        { x2, -y1, 0, argb, 0, 0 },
        { x1, -y2, 0, argb, 0, 0 },
        { x2, -y2, 0, argb, 0, 0 },
    };
    // Blending is needed just for a partly transparent colour; an opaque one overwrites what is
    // there.
    bool blend = (argb >> 24) != 0xFF;
    device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
    device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
    device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_INVSRCALPHA);
    device->SetTexture(0, nullptr);
    device->SetFVF(d3d::D3DFVF_XYZ | d3d::D3DFVF_DIFFUSE | d3d::D3DFVF_TEX1);
    device->DrawPrimitiveUP(d3d::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, 0);
}

void D3D9Window::SetUp()
{
    // Frames are checked in the back buffer; showing them needs no GL
    // driver (whose allocations the leak checker cannot tell apart).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    platform::testing::resetD3D();
    restartLog();
    setDeviceModulesD3D9(&modules);
}

void D3D9Window::TearDown()
{
    // The window goes first, while its modules are still registered and the log is still open, so
    // that anything it does on closing can reach both.
    window.reset();
    setDeviceModulesD3D9(nullptr);
    closeLogFile();
    w32::testing::setDesktopSize(0, 0);
    w32::testing::setSleeper(nullptr);
    platform::testing::resetD3D();
}

bool D3D9Window::open(int desktopWidth, int desktopHeight, bool windowed, int depth, bool aspectCorrection)
{
    // The desktop size is set before the window exists, and the aspect correction before it opens,
    // so both are in place when openWindow runs. The window asked for is 800 by 600 whatever the
    // desktop.
    w32::testing::setDesktopSize(desktopWidth, desktopHeight);
    window = makeWindow();
    window->setAspectCorrection(aspectCorrection);
    return window->openWindow(800, 600, depth, windowed, "d3d9 test", 0);
}

std::string D3D9Window::log() const
{
    return readTextFile(folder.file("log.txt"));
}

void D3D9Window::restartLog()
{
    // Lines logged while no file was open (by an earlier test's windows in
    // this process) wait for the next file: a file of their own takes them,
    // so that the test's log holds only what its own window wrote.
    closeLogFile();
    openLogFile(folder.file("earlier.txt").c_str(), "earlier", "1", false);
    closeLogFile();
    openLogFile(folder.file("log.txt").c_str(), "test", "1", false);
}

std::vector<std::string> D3D9Window::logLines(const std::string& part) const
{
    std::vector<std::string> out;
    std::istringstream in(log());
    for (std::string line; std::getline(in, line);) {
        // "hh:mm:ss: " comes first.
        std::string text = line.size() > 10 ? line.substr(10) : line;
        // Matches against the text without its time, so "12:34:56: device lost" is searched and
        // returned as "device lost". Lines of ten characters or fewer are kept whole.
        if (text.find(part) != std::string::npos)
            out.push_back(text);
    }
    return out;
}

std::vector<uint32_t> D3D9Window::backBuffer() const
{
    d3d::IDirect3DDevice9* device = window->getDevice();
    d3d::IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back), d3d::D3D_OK);
    d3d::D3DSURFACE_DESC desc {};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Format, d3d::D3DFMT_X8R8G8B8);
    d3d::IDirect3DTexture9* copy = nullptr;
    // GetRenderTargetData needs a system memory surface of the same size and format as its source,
    // so the copy takes both from the back buffer's description.
    device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, d3d::D3DPOOL_SYSTEMMEM, &copy, nullptr);
    d3d::IDirect3DSurface9* level = nullptr;
    copy->GetSurfaceLevel(0, &level);
    EXPECT_EQ(device->GetRenderTargetData(back, level), d3d::D3D_OK);
    level->Release();
    back->Release();
    d3d::D3DLOCKED_RECT locked {};
    copy->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY);
    std::vector<uint32_t> pixels(size_t(desc.Width) * desc.Height);
    for (uint32_t y = 0; y < desc.Height; y++) {
        // Rows are found by the pitch, which may be larger than the width times four.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * size_t(locked.Pitch));
        // The top byte of X8R8G8B8 carries no meaning, so it is set to opaque to make pixels
        // comparable with full ARGB values.
        for (uint32_t x = 0; x < desc.Width; x++)
            pixels[y * desc.Width + x] = row[x] | 0xFF000000u;
    }
    copy->UnlockRect(0);
    copy->Release();
    return pixels;
}

uint32_t D3D9Window::pixel(int x, int y) const
{
    const auto& pp = window->getPresentParameters();
    // Copies the whole back buffer for a single pixel, so a test that looks at many is better off
    // calling backBuffer once. At a width of 800, x 10 and y 2 is entry 1610.
    return backBuffer()[size_t(y) * pp.BackBufferWidth + size_t(x)];
}

d3d::D3DVIEWPORT9 D3D9Window::viewport() const
{
    d3d::D3DVIEWPORT9 out {};
    // Asks the device rather than the window, so a test sees what is in force at this moment.
    window->getDevice()->GetViewport(&out);
    return out;
}

d3d::D3DMATRIX D3D9Window::transform(d3d::D3DTRANSFORMSTATETYPE which) const
{
    d3d::D3DMATRIX out {};
    window->getDevice()->GetTransform(which, &out);
    return out;
}

} // namespace k3test
