/*
 * Lets a picture be drawn into and then used as a texture. makeRenderTarget builds an empty
 * texture, a pbuffer with the same sides and a GL context for it; beginRenderToTarget makes that
 * context current, and endRenderToTarget goes back to the window's context and attaches the buffer
 * to the texture. Targets nest through the stack in KGLDrawState, innermost last. Without a
 * pbufferContext, begin, end and release do nothing.
 */
#include "engine/graphics/KGraphicGL.h"

#include "engine/system/KLog.h"
#include "engine/window/KWindowGL.h"

#include <GL/glext.h>

#include <algorithm>

namespace wgl = platform::gl;

// Render targets: a pbuffer whose colour is bound as the picture's texture.

void KGraphicGL::releaseTarget()
{
    KWindowGL* target = KGLDrawState::instance().window;
    if (!pbufferContext || !target)
        return;
    const KGLExtensions& gl = target->extensions();
    // Deleting the current context would leave the thread with none for the GL calls that follow,
    // so the window's is made current first.
    if (wgl::wglGetCurrentContext() == pbufferContext)
        wgl::wglMakeCurrent(target->getDeviceContext(), target->getRenderingContext());
    wgl::wglDeleteContext(pbufferContext);
    gl.wglReleasePbufferDCARB(pbuffer, pbufferDC);
    gl.wglDestroyPbufferARB(pbuffer);
    pbuffer = nullptr;
    pbufferDC = nullptr;
    pbufferContext = nullptr;
}

bool KGraphicGL::makeRenderTarget(int targetWidth, int targetHeight, bool wantTrueColor, bool wantAlpha,
                                  bool withDepth)
{
    KWindowGL* target = KGLDrawState::instance().window;
    if (!target || !target->extensions().renderTargets)
        return false;
    // Missing support is found before this point, so the old picture survives that failure, but
    // not a bad size or a later error.
    freePicture();
    if (targetWidth <= 0 || targetHeight <= 0)
        return false;
    const KGLExtensions& gl = target->extensions();
    trueColor = wantTrueColor;
    hasAlpha = wantAlpha;
    withDepthBuffer = withDepth;
    int sideW = 0, sideH = 0;
    textureSides(targetWidth, targetHeight, gl.nonSquareTextures, 64, &sideW, &sideH);
    GLenum textureTarget = gl.nonSquareTextures && sideW != sideH ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
    if (!textures.createEmpty(0, sideW, sideH, textureTarget, wantAlpha ? GL_RGBA : GL_RGB))
        return false;
    filterPending[0] = wrapPending[0] = true;
    KGLDrawState::instance().boundTexture = -2;
    KGLDrawState::instance().unbindTexture();

    const int attributes[] = { wgl::WGL_SUPPORT_OPENGL_ARB, 1, wgl::WGL_DRAW_TO_PBUFFER_ARB, 1,
                               wgl::WGL_BIND_TO_TEXTURE_RGBA_ARB, 1, wgl::WGL_DOUBLE_BUFFER_ARB, 0,
                               wgl::WGL_PIXEL_TYPE_ARB, wgl::WGL_TYPE_RGBA_ARB, wgl::WGL_RED_BITS_ARB, 8,
                               wgl::WGL_GREEN_BITS_ARB, 8, wgl::WGL_BLUE_BITS_ARB, 8,
                               wgl::WGL_ALPHA_BITS_ARB, wantAlpha ? 8 : 0, wgl::WGL_DEPTH_BITS_ARB,
                               withDepth ? 16 : 0, 0 };
    int format = 0;
    platform::win32::UINT found = 0;
    if (!gl.wglChoosePixelFormatARB(target->getDeviceContext(), attributes, nullptr, 2, &format, &found)
        || found == 0) {
        logMessage("OpenGL: wglChoosePixelFormatARB ERROR");
        freePicture();
        return false;
    }
    const int bufferAttributes[] = { wgl::WGL_TEXTURE_FORMAT_ARB,
                                     wantAlpha ? wgl::WGL_TEXTURE_RGBA_ARB : wgl::WGL_TEXTURE_RGB_ARB,
                                     wgl::WGL_TEXTURE_TARGET_ARB,
                                     textureTarget == GL_TEXTURE_RECTANGLE ? wgl::WGL_TEXTURE_RECTANGLE_NV
                                                                           : wgl::WGL_TEXTURE_2D_ARB,
                                     wgl::WGL_MIPMAP_TEXTURE_ARB, 0, 0 };
    pbuffer = gl.wglCreatePbufferARB(target->getDeviceContext(), format, sideW, sideH, bufferAttributes);
    if (!pbuffer) {
        logMessage("OpenGL: wglCreatePbufferARB ERROR");
        freePicture();
        return false;
    }
    pbufferDC = gl.wglGetPbufferDCARB(pbuffer);
    pbufferContext = wgl::wglCreateContext(pbufferDC);
    // Preset to the sides asked for, in case a query writes nothing. The texture sides describe
    // the whole buffer and become the viewport in beginRenderToTarget; width and height keep the
    // size the caller wanted.
    int queriedW = sideW, queriedH = sideH;
    gl.wglQueryPbufferARB(pbuffer, wgl::WGL_PBUFFER_WIDTH_ARB, &queriedW);
    gl.wglQueryPbufferARB(pbuffer, wgl::WGL_PBUFFER_HEIGHT_ARB, &queriedH);
    textureWidth[0] = float(queriedW);
    textureHeight[0] = float(queriedH);
    width = float(targetWidth);
    height = float(targetHeight);
    textureCount = 1;
    tileCount = 0;
    // Sharing has to come before the new context holds objects of its own; it lets textures made
    // in the window's context be drawn into the target.
    wgl::wglShareLists(target->getRenderingContext(), pbufferContext);
    clearOnNextBegin = true;
    isRenderTarget = true;
    return true;
}

// The clearing waits for the next beginRenderToTarget, so a call between begin and end leaves the
// pixels of the running pass alone.
void KGraphicGL::clearRenderTarget()
{
    clearOnNextBegin = true;
}

void KGraphicGL::beginRenderToTarget()
{
    KWindowGL* target = KGLDrawState::instance().window;
    if (!pbufferContext || !target)
        return;
    KGLDrawState& state = KGLDrawState::instance();
    // A full stack drops its oldest target, which is then not resumed: with room for three, A B C
    // and a new D become B C D.
    if (state.targetCount == KGLDrawState::kTargetDepth) {
        std::copy(state.targets + 1, state.targets + state.targetCount, state.targets);
        state.targetCount--;
    }
    state.targets[state.targetCount++] = this;
    // A pbuffer cannot be drawn to while its colour is bound as a texture, so it is released
    // before the context switch.
    target->extensions().wglReleaseTexImageARB(pbuffer, wgl::WGL_FRONT_LEFT_ARB);
    wgl::wglMakeCurrent(pbufferDC, pbufferContext);
    int texW = int(textureWidth[0]), texH = int(textureHeight[0]);
    target->setRenderTargetView(true, texW, texH);
    glViewport(0, 0, texW, texH);
    glDisable(GL_SCISSOR_TEST);
    const float* kept = target->getClearColor();
    // Copied out, because the pointer may show the very values the next call overwrites. The
    // target itself clears to transparent black.
    const float saved[4] = { kept[0], kept[1], kept[2], kept[3] };
    target->setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    target->setViewTransform(0.0f, 0.0f, 0.0f, 1.0f, clearOnNextBegin);
    target->setClearColor(saved[0], saved[1], saved[2], saved[3]);
    clearOnNextBegin = false;
    // Flipped positions are flipHeight - y: a y of 10 becomes -10 in a target, and 590 once
    // endRenderToTarget has restored a window height of 600.
    state.flipHeight = 0.0f;
    KGLDrawState::instance().restoreDefaults();
}

void KGraphicGL::endRenderToTarget()
{
    KWindowGL* target = KGLDrawState::instance().window;
    if (!pbufferContext || !target)
        return;
    KGLDrawState& state = KGLDrawState::instance();
    glFlush();
    wgl::wglMakeCurrent(target->getDeviceContext(), target->getRenderingContext());
    GLenum textureTarget = textures.target(0);
    // wglBindTexImageARB attaches the buffer to the texture bound in the current context, so the
    // switch and this bind must come first. Both targets are turned off because an enabled
    // rectangle texture would take precedence over a 2D one.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE);
    glEnable(textureTarget);
    glBindTexture(textureTarget, static_cast<GLuint>(textures.name(0)));
    target->extensions().wglBindTexImageARB(pbuffer, wgl::WGL_FRONT_LEFT_ARB);
    state.flipHeight = float(target->getWindowHeight());
    KGLDrawState::instance().restoreDefaults();
    target->setRenderTargetView(false, target->getWindowWidth(), target->getWindowHeight());
    int x = 0, y = 0, w = 0, h = 0;
    target->getGameViewport(&x, &y, &w, &h);
    glViewport(x, y, w, h);
    if (target->isAspectCorrected()) {
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    target->setViewTransform(0.0f, 0.0f, 0.0f, 1.0f, false);
    // Off the stack; an outer target is begun again.
    for (int i = state.targetCount - 1; i >= 0; i--)
        if (state.targets[i] == this) {
            // Searched from the top but removed wherever it lies, so ending A while B is innermost
            // turns A B into B.
            std::copy(state.targets + i + 1, state.targets + state.targetCount, state.targets + i);
            state.targetCount--;
            break;
        }
    if (state.targetCount > 0) {
        // Popped first, since beginRenderToTarget pushes it again and it would otherwise stand
        // there twice. Its earlier pixels stay unless clearRenderTarget was called on it
        // meanwhile. The cast relies on the stack holding only KGraphicGL objects.
        KGLRenderTarget* outer = state.targets[--state.targetCount];
        static_cast<KGraphicGL*>(outer)->beginRenderToTarget();
    }
}

bool KGraphicGL::isRenderTargetLost()
{
    KWindowGL* target = KGLDrawState::instance().window;
    if (!pbufferContext || !target)
        return false;
    // Stays 0 when the query fails, which then counts as not lost.
    int lost = 0;
    target->extensions().wglQueryPbufferARB(pbuffer, wgl::WGL_PBUFFER_LOST_ARB, &lost);
    return lost != 0;
}
