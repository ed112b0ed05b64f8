/*
 * Makes ARB fragment programs in the bound window's OpenGL context and switches them on and off.
 * The calls go through shaderCalls, which gives null while no window with pixel shader support is
 * bound, and then the operations quietly do nothing. A shader made in that state stays without a
 * program, because the text is not kept. Live shaders are linked in one shared list, which is how
 * unbinding the window reaches them.
 */
#include "engine/graphics/KPixelShaderGL.h"

#include "engine/window/KWindowGL.h"

#include <GL/glext.h>

namespace {
KWindowGL*& boundWindow()
{
    static KWindowGL* window = nullptr;
    return window;
}

const KGLExtensions* shaderCalls()
{
    KWindowGL* window = boundWindow();
    return window && window->extensions().pixelShaders ? &window->extensions() : nullptr;
}
} // namespace

KDeviceObjectList<KPixelShaderGL>& KPixelShaderGL::shaders()
{
    static KDeviceObjectList<KPixelShaderGL> list;
    return list;
}

// Without the reset to -1, a shader that outlives the window could later bind or delete a name
// belonging to the next window's context.
void KPixelShaderGL::bindPixelShaderDevice(KWindowGL* window)
{
    // Programs go with the context of the window that closes.
    if (!window)
        shaders().forEach([](KPixelShaderGL* shader) { shader->shaderHandle = -1; });
    boundWindow() = window;
}

KPixelShaderGL::KPixelShaderGL(const std::string& programText)
{
    shaders().link(this);
    const KGLExtensions* gl = shaderCalls();
    if (!gl || programText.empty())
        return;
    GLuint name = 0;
    gl->glGenProgramsARB(1, &name);
    gl->glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, name);
    // Errors left by earlier calls are drained first, so that the check after glProgramStringARB
    // sees that call's outcome.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl->glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(programText.size()),
                           programText.data());
    if (glGetError() != GL_NO_ERROR) {
        gl->glDeleteProgramsARB(1, &name);
        return;
    }
    shaderHandle = GLint(name);
}

KPixelShaderGL::~KPixelShaderGL()
{
    const KGLExtensions* gl = shaderCalls();
    if (gl && shaderHandle != -1) {
        GLuint name = GLuint(shaderHandle);
        gl->glDeleteProgramsARB(1, &name);
    }
    shaders().unlink(this);
}

void KPixelShaderGL::applyPixelShader(KPixelShader* shader)
{
    const KGLExtensions* gl = shaderCalls();
    auto* program = static_cast<KPixelShaderGL*>(shader);
    if (!gl || !program || program->shaderHandle == -1)
        return;
    gl->glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, GLuint(program->shaderHandle));
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
}

void KPixelShaderGL::clearPixelShader()
{
    if (shaderCalls())
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

void KPixelShaderGL::setConstant(int index, int value)
{
    const KGLExtensions* gl = shaderCalls();
    if (!gl || shaderHandle == -1 || index < 0)
        return;
    float v = float(value);
    // Local parameters are set on the bound program, so this one is bound first, and it stays
    // bound afterwards.
    gl->glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, GLuint(shaderHandle));
    gl->glProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, GLuint(index), v, v, v, v);
}
