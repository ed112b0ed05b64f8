#include "engine/window/KRenderFactory.h"

#include "engine/graphics/KBatchD3D.h"
#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KBatchGL.h"
#include "engine/graphics/KGraphicD3D.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/text/KTextRendering.h"
#include "engine/window/KWindowD3D.h"
#include "engine/window/KWindowD3D9.h"
#include "engine/window/KWindowGL.h"

#include <new>

namespace {
constexpr int kDirect3D8 = 0;
constexpr int kOpenGL = 1;
constexpr int kDirect3D9 = 3;

int rendererType = -1;
} // namespace

KWindow* createRenderWindow(int type, bool wantDepthBuffer)
{
    KWindow* window = nullptr;
    switch (type) {
    case kDirect3D9:
        window = new (std::nothrow) KWindowD3D9(wantDepthBuffer);
        break;
    case kDirect3D8:
        window = new (std::nothrow) KWindowD3D(wantDepthBuffer);
        break;
    case kOpenGL:
        window = new (std::nothrow) KWindowGL(wantDepthBuffer);
        break;
    default:
        return nullptr;
    }
    rendererType = type;
    // Text draws with this renderer's pictures and batches from now on.
    setTextRenderMakers(&createRenderBatch, &createRenderGraphic);
    return window;
}

KGraphic* createRenderGraphic()
{
    switch (rendererType) {
    case kDirect3D9: return new (std::nothrow) KGraphicD3D9();
    case kDirect3D8: return new (std::nothrow) KGraphicD3D();
    case kOpenGL: return new (std::nothrow) KGraphicGL();
    default: return nullptr;
    }
}

KBatch* createRenderBatch()
{
    switch (rendererType) {
    case kDirect3D9: return new (std::nothrow) KBatchD3D9();
    case kDirect3D8: return new (std::nothrow) KBatchD3D();
    case kOpenGL: return new (std::nothrow) KBatchGL();
    default: return nullptr;
    }
}

int getRendererType() { return rendererType; }
