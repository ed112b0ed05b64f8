#include "engine/window/KRenderFactory.h"

#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/text/KTextRendering.h"
#include "engine/window/KWindowD3D9.h"

#include <new>

namespace {
constexpr int kDirect3D8 = 0;
constexpr int kOpenGL = 1;
constexpr int kDirect3D9 = 3;

int rendererType = -1;
} // namespace

KWindow* createRenderWindow(int type, bool wantDepthBuffer)
{
    switch (type) {
    case kDirect3D9:
        rendererType = type;
        // Text draws with this renderer's pictures and batches from now on.
        setTextRenderMakers(&createRenderBatch, &createRenderGraphic);
        return new (std::nothrow) KWindowD3D9(wantDepthBuffer);
    case kDirect3D8:
    case kOpenGL:
        // These back ends are not part of the engine yet.
        return nullptr;
    default:
        return nullptr;
    }
}

KGraphic* createRenderGraphic()
{
    if (rendererType == kDirect3D9)
        return new (std::nothrow) KGraphicD3D9();
    return nullptr;
}

KBatch* createRenderBatch()
{
    if (rendererType == kDirect3D9)
        return new (std::nothrow) KBatchD3D9();
    return nullptr;
}

int getRendererType() { return rendererType; }
