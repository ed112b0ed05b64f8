#pragma once

#include "engine/graphics/KHiddenArea.h"

#include <GL/gl.h>

class KWindowGL;

// A picture being drawn into on the OpenGL back end, as the frame flip sees
// it: one left open at the flip is ended there.
class KGLRenderTarget {
public:
    virtual ~KGLRenderTarget() = default;
    virtual void endRenderToTarget() = 0;
};

// The drawing state the OpenGL pictures and vertex batches share (one for
// the process, since there is one window): the window they draw into, the
// flip height, the render-target stack, and what was last sent to OpenGL so
// that binds, factors, colours and client arrays are sent only on a change.
class KGLDrawState {
public:
    static constexpr int kTargetDepth = 4;

    static KGLDrawState& instance();

    // Forgets the cached texture, factors and colour: the next use sends
    // them again. The client arrays stay where they point (see currentBatch).
    void forgetCaches();
    // Caches forgotten and the pictures' defaults sent: no texture, the
    // quad arrays, source-alpha blending factors, opaque white.
    void restoreDefaults();
    // Unbinds any texture: both targets off, texture coordinates off.
    void unbindTexture();
    // Blending on with these factors (sent when they differ).
    void useFactors(GLenum source, GLenum destination);
    // Colour as given; marks it as possibly not white.
    void useColour(float red, float green, float blue, float alpha);
    // Opaque white, when the colour may differ from it.
    void useWhite();
    // Points the client arrays back at the quad arrays when a batch had them.
    void releaseBatch();
    // Points the vertex and texture-coordinate arrays at the quad arrays.
    void pointAtQuadArrays();
    // Draws the quad arrays (corners in strip order). A plain draw goes
    // through the plain program (see plainDraw).
    void drawQuad();
    // One 2D texture times one colour (no colour array, no combiner, no
    // pixel shader of the game's) over a parallelogram: the plain programs
    // give the fixed pipeline's pixels for it.
    bool plainDraw() const;

    KWindowGL* window = nullptr;
    // Drawing positions are sent as (x, flipHeight - y).
    float flipHeight = 0.0f;
    KGLRenderTarget* targets[kTargetDepth] = {};
    int targetCount = 0;
    GLint boundTexture = -1;
    GLint boundTarget = -1;
    float textureScaleX = 1.0f;
    float textureScaleY = 1.0f;
    GLint boundSource = -1;
    GLint boundDestination = -1;
    bool colourNotWhite = false;
    // The colour useColour last sent (white after useWhite).
    GLfloat colour[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    // True while a draw combines the texture in its own way.
    bool combining = false;
    // The fragment programs of plain draws, texels as they are and texels
    // times a colour; 0 where the driver has none.
    GLuint plainProgram = 0;
    GLuint tintedProgram = 0;
    const void* currentBatch = nullptr;
    GLfloat quadPositions[8] = {};
    GLfloat quadTexCoords[8] = {};
    GLfloat quadTexCoords1[8] = {};
    // In window pixels, for drawing into the window only; forgotten at the
    // flip.
    KHiddenArea hidden;
};

// The window's calls into the OpenGL pictures.
// After the window's context was made or made again: caches cleared, the
// fixed pipeline set up for pictures, flip height = the logical height.
void bindPicturesToWindow(KWindowGL* window);
// At each flip: ends a render target left open (logged), clears the caches
// and the target stack.
void endPictureFrame();
// Fills a rectangle (corners in drawing coordinates, y down) with a colour;
// nothing when alpha is 0 or less.
void fillWindowRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha);
