#include "engine/graphics/KGLDrawState.h"

#include "engine/system/KLog.h"
#include "engine/window/KGLExtensions.h"
#include "engine/window/KWindowGL.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <utility>

KGLDrawState& KGLDrawState::instance()
{
    static KGLDrawState state;
    return state;
}

void KGLDrawState::forgetCaches()
{
    boundTexture = -1;
    boundTarget = -1;
    textureScaleX = textureScaleY = 1.0f;
    boundSource = boundDestination = -1;
    colourNotWhite = false;
    std::fill(colour, colour + 4, 1.0f);
}

void KGLDrawState::restoreDefaults()
{
    forgetCaches();
    currentBatch = nullptr;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    pointAtQuadArrays();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    boundSource = GL_SRC_ALPHA;
    boundDestination = GL_ONE_MINUS_SRC_ALPHA;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void KGLDrawState::unbindTexture()
{
    if (boundTexture == -1)
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    boundTexture = -1;
    boundTarget = -1;
    textureScaleX = textureScaleY = 1.0f;
}

void KGLDrawState::useFactors(GLenum source, GLenum destination)
{
    glEnable(GL_BLEND);
    if (boundSource == static_cast<GLint>(source) && boundDestination == static_cast<GLint>(destination))
        return;
    glBlendFunc(source, destination);
    boundSource = static_cast<GLint>(source);
    boundDestination = static_cast<GLint>(destination);
}

void KGLDrawState::useColour(float red, float green, float blue, float alpha)
{
    glColor4f(red, green, blue, alpha);
    colourNotWhite = true;
    const GLfloat sent[4] = { red, green, blue, alpha };
    std::copy(sent, sent + 4, colour);
}

void KGLDrawState::useWhite()
{
    if (!colourNotWhite)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    colourNotWhite = false;
    std::fill(colour, colour + 4, 1.0f);
}

void KGLDrawState::releaseBatch()
{
    if (!currentBatch)
        return;
    glDisableClientState(GL_COLOR_ARRAY);
    pointAtQuadArrays();
    currentBatch = nullptr;
}

void KGLDrawState::pointAtQuadArrays()
{
    glVertexPointer(2, GL_FLOAT, 0, quadPositions);
    glTexCoordPointer(2, GL_FLOAT, 0, quadTexCoords);
}

namespace {

// Texels as they are, for drawing an unshaded picture: a processor-side
// driver runs such a program on bytes over whole rectangles, several times
// faster than the fixed pipeline's texturing, which it divides by q.
constexpr char kPlainProgram[] = "!!ARBfp1.0\n"
                                 "TEX result.color, fragment.texcoord[0], texture[0], 2D;\n"
                                 "END\n";
// The colour is a constant, not the interpolated one: such a driver's byte
// path takes constants only.
constexpr char kTintedProgram[] = "!!ARBfp1.0\n"
                                  "TEMP texel;\n"
                                  "TEX texel, fragment.texcoord[0], texture[0], 2D;\n"
                                  "MUL result.color, texel, program.local[0];\n"
                                  "END\n";

bool parallelogram(const GLfloat* corners)
{
    return corners[0] + corners[6] == corners[2] + corners[4] && corners[1] + corners[7] == corners[3] + corners[5];
}

// Corners 2 and 3 swapped: strip order to fan order and back.
void swapLastCorners(GLfloat* corners)
{
    std::swap(corners[4], corners[6]);
    std::swap(corners[5], corners[7]);
}

bool withinUnit(const GLfloat* colour)
{
    return std::all_of(colour, colour + 4, [](GLfloat c) { return c >= 0.0f && c <= 1.0f; });
}

// A plain program in the current context, or 0 where fragment programs are
// missing or refuse it (the fixed pipeline then draws everything).
GLuint makeProgram(const char* text)
{
    const KGLExtensions& gl = currentGLExtensions();
    if (!gl.pixelShaders)
        return 0;
    // Errors left by earlier calls, a few at most (a lost context may never
    // stop reporting one).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
    }
    GLuint name = 0;
    gl.glGenProgramsARB(1, &name);
    gl.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, name);
    gl.glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(std::strlen(text)), text);
    if (glGetError() == GL_NO_ERROR)
        return name;
    gl.glDeleteProgramsARB(1, &name);
    return 0;
}

} // namespace

bool KGLDrawState::plainDraw() const
{
    return plainProgram != 0 && tintedProgram != 0 && !(window && window->hasPixelShader()) && !combining && boundTarget == GL_TEXTURE_2D
        && boundTexture != -1 && currentBatch == nullptr && withinUnit(colour) && parallelogram(quadPositions)
        && parallelogram(quadTexCoords);
}

// A fan of the same corners: a processor-side driver takes a fan of four
// axis-aligned corners for a rectangle, never a strip under OpenGL's
// provoking-vertex rule. Every corner keeps its position and texel.
void KGLDrawState::drawQuad()
{
    if (!plainDraw()) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return;
    }
    const KGLExtensions& gl = currentGLExtensions();
    if (colourNotWhite) {
        gl.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, tintedProgram);
        gl.glProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, colour[0], colour[1], colour[2], colour[3]);
    } else {
        gl.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, plainProgram);
    }
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    swapLastCorners(quadPositions);
    swapLastCorners(quadTexCoords);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    swapLastCorners(quadPositions);
    swapLastCorners(quadTexCoords);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

void bindPicturesToWindow(KWindowGL* window)
{
    KGLDrawState& state = KGLDrawState::instance();
    state.window = window;
    state.flipHeight = window ? static_cast<float>(window->getWindowHeight()) : 0.0f;
    state.targetCount = 0;
    if (!window) {
        state.forgetCaches();
        state.currentBatch = nullptr;
        state.plainProgram = state.tintedProgram = 0;
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    state.restoreDefaults();
    state.plainProgram = makeProgram(kPlainProgram);
    state.tintedProgram = makeProgram(kTintedProgram);
}

void endPictureFrame()
{
    KGLDrawState& state = KGLDrawState::instance();
    // Ending the innermost target begins the outer one again, which then
    // ends in turn.
    while (state.targetCount > 0) {
        logMessage("OpenGL: missing endRenderToTarget");
        int before = state.targetCount;
        state.targets[state.targetCount - 1]->endRenderToTarget();
        if (state.targetCount >= before)
            state.targetCount = before - 1;
    }
    if (!state.hidden.empty()) {
        logMessage("OpenGL: a picture said to cover the frame was not drawn");
        state.hidden.clear();
    }
    state.boundTexture = 0; // forces unbindTexture to send the disables
    state.unbindTexture();
    state.forgetCaches();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void fillWindowRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    if (alpha <= 0.0f)
        return;
    KGLDrawState& state = KGLDrawState::instance();
    state.unbindTexture();
    state.useFactors(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state.useColour(red, green, blue, alpha);
    state.releaseBatch();
    // An opaque fill blended by its own alpha is the fill: the driver then
    // need not read what lies under it.
    if (alpha >= 1.0f)
        glDisable(GL_BLEND);
    float h = state.flipHeight;
    const GLfloat corners[8] = { x1, h - y1, x2, h - y1, x1, h - y2, x2, h - y2 };
    for (int i = 0; i < 8; i++)
        state.quadPositions[i] = corners[i];
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, state.quadPositions);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
