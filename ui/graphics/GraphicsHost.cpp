/*
 * Keeps the one pointer through which drawing code reaches its host. SetGraphicsHost replaces it,
 * and while it is null GetGraphicsHost falls back to a static object that asks gVelaAppBase afresh
 * on each call.
 */
#include "ui/graphics/GraphicsHost.h"

#include "framework/app/EngineAppWindow.h"
#include "framework/app/VelaAppBase.h"

namespace Vela {

namespace {

// The application object's answers.
class ApplicationGraphicsHost : public GraphicsHost {
public:
    int GetWidth() override { return gVelaAppBase ? gVelaAppBase->GetWidth() : 0; }
    int GetHeight() override { return gVelaAppBase ? gVelaAppBase->GetHeight() : 0; }
    KWindow* GetEngineWindow() override
    {
        if (!gVelaAppBase)
            return nullptr;
        // The cast also gives null for a window of another type.
        auto* window = dynamic_cast<EngineAppWindow*>(gVelaAppBase->GetWindow());
        return window ? window->engineWindow() : nullptr;
    }
};

ApplicationGraphicsHost applicationHost;
GraphicsHost* installedHost = nullptr;

} // namespace

GraphicsHost* GetGraphicsHost()
{
    return installedHost ? installedHost : &applicationHost;
}

void SetGraphicsHost(GraphicsHost* host)
{
    installedHost = host;
}

} // namespace Vela
