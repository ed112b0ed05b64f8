/*
 * Turns a driver's version, renderer, vendor and extension strings into capability flags and
 * callable entry points. The probe fills a fresh record: it judges the version and the names
 * first, then lets the GL extension string open one group of lookups per feature, then does the
 * same for render targets with the window system's string. A feature that needs functions gets its
 * flag when it is listed and its whole group was found. The shared record at the end is separate,
 * and probing does not change it.
 */
#include "engine/window/KGLExtensions.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// A null list counts as listing nothing, so the calls on the window system's string need no null
// test of their own.
bool listed(const char* list, const char* name)
{
    return list && std::strstr(list, name) != nullptr;
}

// Null text becomes an empty string, which matches none of the names probe searches for. The cast
// to unsigned char is needed because std::tolower is undefined for negative values other than EOF.
std::string lowerCase(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <typename T>
bool find(T& slot, KGLExtensions::Lookup lookup, const char* name)
{
    // The slot takes the answer even when it is null. lookup is called unchecked, so it must not
    // be null.
    slot = reinterpret_cast<T>(lookup(name));
    return slot != nullptr;
}

} // namespace

double KGLExtensions::parseVersion(const char* text)
{
    if (!text)
        return 1.0;
    // Digits and the first point only: "4.5 (Compatibility Profile) Mesa"
    // is 4.5, "1.2.1" is 1.2. Read without the C library's locale.
    double value = 0.0;
    const char* p = text;
    bool digits = false;
    for (; std::isdigit(static_cast<unsigned char>(*p)); p++, digits = true)
        value = value * 10.0 + (*p - '0');
    if (*p == '.') {
        // For "4.5" the value is 4 here, and 5 x 0.1 makes it 4.5; a second decimal digit would
        // weigh 0.01.
        double scale = 0.1;
        for (p++; std::isdigit(static_cast<unsigned char>(*p)); p++, scale /= 10.0, digits = true)
            value += (*p - '0') * scale;
    }
    // Text that starts with neither a digit nor a point followed by one, such as "OpenGL ES 3.0",
    // ends up here without digits and gives 1.0. The flag tells that case from a real "0".
    return digits ? value : 1.0;
}

KGLExtensions KGLExtensions::probe(const DriverStrings& driver, Lookup lookup)
{
    KGLExtensions found;
    found.version = parseVersion(driver.version);
    std::string renderer = lowerCase(driver.renderer);
    std::string vendor = lowerCase(driver.vendor);
    // The names searched for are in lower case because lowerCase prepared the text. A vendor match
    // alone raises the warning but leaves accelerated true.
    if (renderer.find("gdi generic") != std::string::npos) {
        found.accelerated = false;
        found.softwareWarning = true;
    } else if (vendor.find("microsoft corporation") != std::string::npos) {
        found.softwareWarning = true;
    }
    found.maxTextureSize = driver.maxTextureSize == 0 ? 1024 : driver.maxTextureSize;

    const char* gl = driver.extensions;
    if (gl) {
        found.nonSquareTextures = listed(gl, "GL_NV_texture_rectangle") || listed(gl, "GL_EXT_texture_rectangle");
        // Without the listing the lookup is not made and the pointer stays null.
        found.swapControl = driver.swapControlListed && find(found.wglSwapIntervalEXT, lookup, "wglSwapIntervalEXT");
        if (listed(gl, "GL_ARB_multitexture")) {
            // In these groups find stands left of &&, so each function is looked up even after an
            // earlier miss. After a miss some pointers may be set while the flag is false, so test
            // the flag before calling through them.
            bool all = find(found.glMultiTexCoord2fARB, lookup, "glMultiTexCoord2fARB");
            all = find(found.glActiveTextureARB, lookup, "glActiveTextureARB") && all;
            all = find(found.glClientActiveTextureARB, lookup, "glClientActiveTextureARB") && all;
            found.multitexture = all;
        }
        // Versions are read as decimals: allow for the rounding of "1.2".
        if (found.version >= 1.2 - 1e-9 || listed(gl, "GL_EXT_texture_edge_clamp"))
            found.edgeClamp = 2;
        else if (listed(gl, "GL_SGIS_texture_edge_clamp"))
            found.edgeClamp = 1;
        if (listed(gl, "GL_ARB_vertex_buffer_object")) {
            bool all = find(found.glGenBuffersARB, lookup, "glGenBuffersARB");
            all = find(found.glBindBufferARB, lookup, "glBindBufferARB") && all;
            all = find(found.glBufferDataARB, lookup, "glBufferDataARB") && all;
            all = find(found.glDeleteBuffersARB, lookup, "glDeleteBuffersARB") && all;
            found.vertexBufferObjects = all;
            // An incomplete set is taken back, so these four pointers are either all set or all
            // null.
            if (!all) {
                found.glGenBuffersARB = nullptr;
                found.glBindBufferARB = nullptr;
                found.glBufferDataARB = nullptr;
                found.glDeleteBuffersARB = nullptr;
            }
        }
        if (listed(gl, "GL_ARB_shading_language_100") && listed(gl, "GL_ARB_shader_objects")) {
            bool all = find(found.glProgramStringARB, lookup, "glProgramStringARB");
            all = find(found.glBindProgramARB, lookup, "glBindProgramARB") && all;
            all = find(found.glGenProgramsARB, lookup, "glGenProgramsARB") && all;
            all = find(found.glDeleteProgramsARB, lookup, "glDeleteProgramsARB") && all;
            all = find(found.glProgramLocalParameter4fARB, lookup, "glProgramLocalParameter4fARB") && all;
            found.pixelShaders = all;
        }
    }

    const char* wgl = driver.windowExtensions;
    // This stands outside the GL block, so a null GL extension string does not prevent render
    // targets from being found.
    if (listed(wgl, "WGL_ARB_pbuffer") && listed(wgl, "WGL_ARB_render_texture") && listed(wgl, "WGL_ARB_pixel_format")) {
        bool all = find(found.wglChoosePixelFormatARB, lookup, "wglChoosePixelFormatARB");
        all = find(found.wglCreatePbufferARB, lookup, "wglCreatePbufferARB") && all;
        all = find(found.wglGetPbufferDCARB, lookup, "wglGetPbufferDCARB") && all;
        all = find(found.wglReleasePbufferDCARB, lookup, "wglReleasePbufferDCARB") && all;
        all = find(found.wglDestroyPbufferARB, lookup, "wglDestroyPbufferARB") && all;
        all = find(found.wglBindTexImageARB, lookup, "wglBindTexImageARB") && all;
        all = find(found.wglReleaseTexImageARB, lookup, "wglReleaseTexImageARB") && all;
        all = find(found.wglQueryPbufferARB, lookup, "wglQueryPbufferARB") && all;
        found.renderTargets = all;
    }
    return found;
}

// The record is built with its defaults at the first call; callers share it by reference and see a
// replacement at once.
KGLExtensions& currentGLExtensions()
{
    static KGLExtensions extensions;
    return extensions;
}
