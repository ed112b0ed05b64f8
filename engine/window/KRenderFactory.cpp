#include "engine/window/KRenderFactory.h"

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
        return new (std::nothrow) KWindowD3D9(wantDepthBuffer);
    case kDirect3D8:
    case kOpenGL:
        // These back ends are not part of the engine yet.
        return nullptr;
    default:
        return nullptr;
    }
}

// The picture and batch classes of each back end are made here once they
// are part of the engine; until then no type has any.
KGraphic* createRenderGraphic()
{
    if (rendererType == -1)
        return nullptr;
    return nullptr;
}

KBatch* createRenderBatch()
{
    if (rendererType == -1)
        return nullptr;
    return nullptr;
}

int getRendererType() { return rendererType; }
