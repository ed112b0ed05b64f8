#pragma once

#include "platform/gl/Wgl.h"

#include <GL/gl.h>
#include <GL/glext.h>

// What the OpenGL driver offers the OpenGL pictures, batches and shaders:
// the capability flags and the extension entry points, found once when the
// window's context is made. The pictures test the flags instead of asking the
// driver again.
struct KGLExtensions {
    // The driver's answers the probe works from.
    struct DriverStrings {
        const char* version = nullptr;
        const char* renderer = nullptr;
        const char* vendor = nullptr;
        const char* extensions = nullptr;
        // The window system's extension string; null without a function to
        // read it.
        const char* windowExtensions = nullptr;
        // The "GL_EXT_swap_control" test (see platform::gl::swapControlSupported).
        bool swapControlListed = false;
        int maxTextureSize = 0;
    };
    using Lookup = platform::gl::PROC (*)(const char* name);

    double version = 1.0;
    bool accelerated = true;
    // A driver that seems to render in software (a warning only, unless the
    // renderer itself says so).
    bool softwareWarning = false;
    int maxTextureSize = 0;
    bool nonSquareTextures = false;
    bool swapControl = false;
    bool multitexture = false;
    int edgeClamp = 0;    // 2 core or EXT, 1 SGIS, 0 none
    bool renderTargets = false;
    bool vertexBufferObjects = false;
    bool pixelShaders = false;

    platform::gl::PFNWGLSWAPINTERVALEXTPROC wglSwapIntervalEXT = nullptr;
    PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
    PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
    PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
    PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
    PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
    PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB = nullptr;
    platform::gl::PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB = nullptr;
    platform::gl::PFNWGLCREATEPBUFFERARBPROC wglCreatePbufferARB = nullptr;
    platform::gl::PFNWGLGETPBUFFERDCARBPROC wglGetPbufferDCARB = nullptr;
    platform::gl::PFNWGLRELEASEPBUFFERDCARBPROC wglReleasePbufferDCARB = nullptr;
    platform::gl::PFNWGLDESTROYPBUFFERARBPROC wglDestroyPbufferARB = nullptr;
    platform::gl::PFNWGLBINDTEXIMAGEARBPROC wglBindTexImageARB = nullptr;
    platform::gl::PFNWGLRELEASETEXIMAGEARBPROC wglReleaseTexImageARB = nullptr;
    platform::gl::PFNWGLQUERYPBUFFERARBPROC wglQueryPbufferARB = nullptr;

    // Works out the flags and looks up the entry points. A missing
    // extension string leaves every extension flag false.
    static KGLExtensions probe(const DriverStrings& driver, Lookup lookup);
    // The version number at the start of a version string; 1.0 without one.
    static double parseVersion(const char* text);
};

// The entry points of the current OpenGL window, for the pictures, batches
// and shaders (all empty while no OpenGL window is open).
KGLExtensions& currentGLExtensions();
