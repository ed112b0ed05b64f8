#pragma once

class KWindow;

namespace Vela {

// What the drawing context needs of the application: the game area's size
// and the engine window that takes the clip and the world matrix. The
// default host answers for the application object (gVelaAppBase); tests
// install their own.
class GraphicsHost {
public:
    virtual ~GraphicsHost() = default;

    // The game area in pixels; 0 x 0 without an application.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Null while there is no engine window: draws then skip the window's
    // clip and matrix.
    virtual KWindow* GetEngineWindow() = 0;
};

// The host in force; never null.
GraphicsHost* GetGraphicsHost();
// Null restores the application's host. The host is not owned.
void SetGraphicsHost(GraphicsHost* host);

} // namespace Vela
