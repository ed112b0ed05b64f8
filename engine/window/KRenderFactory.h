#pragma once

class KWindow;
class KGraphic;
class KBatch;

// The render back ends: 0 Direct3D 8, 1 OpenGL, 3 Direct3D 9. The type of
// the last window made is remembered; pictures and batches are made for it.

// A window of that type, its constructor given `wantDepthBuffer`; null for
// an unknown type (the remembered type stays) or a back end not built in.
KWindow* createRenderWindow(int type, bool wantDepthBuffer);
// A picture / a batch of the remembered type; null while no window was made
// (or for a back end not built in).
KGraphic* createRenderGraphic();
KBatch* createRenderBatch();
// The remembered type, -1 before the first window.
int getRendererType();
