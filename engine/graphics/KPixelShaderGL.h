#pragma once

#include "engine/graphics/KDeviceObjectList.h"
#include "engine/graphics/KPixelShader.h"

#include <GL/gl.h>

#include <string>

class KWindowGL;

// An OpenGL pixel shader: an ARB fragment program. The OpenGL context lives
// as long as the window, so the program is never made again.
class KPixelShaderGL : public KPixelShader {
public:
    // Makes the program from its text when the bound window supports pixel
    // shaders; without that, or when the text does not compile, the shader
    // has no program and setting it changes nothing.
    explicit KPixelShaderGL(const std::string& programText);
    ~KPixelShaderGL() override;

    // Operations the window calls.
    static void bindPixelShaderDevice(KWindowGL* window);
    static void applyPixelShader(KPixelShader* shader);
    static void clearPixelShader();
    static KDeviceObjectList<KPixelShaderGL>& shaders();

    // Local parameter `index` of the program becomes (value, value, value,
    // value): the window hands on a single number.
    virtual void setConstant(int index, int value);

    bool hasProgram() const { return shaderHandle != -1; }

private:
    GLint shaderHandle = -1;
};
