#pragma once

// The OpenGL context services the engine's OpenGL back end was written
// against, over SDL's OpenGL support: device contexts of windows, pixel
// formats, rendering contexts, buffer swaps, extension strings and entry
// points, the swap interval, and off-screen pixel buffers that can be bound
// as textures. Only what that back end calls is declared, with the names and
// numeric values it uses. OpenGL itself is the system's (Mesa); the contexts
// are compatibility-profile contexts, so the fixed pipeline, client arrays
// and quads are there.
//
// Pixel buffers are emulated with framebuffer objects of the window's own
// context: a pixel buffer's rendering context is the window's context drawing
// into the buffer's framebuffer, so sharing lists between them is immediate,
// and binding the buffer to a texture copies what was drawn into the texture
// bound at the time. All calls belong to the thread that made the contexts.

#include "platform/win32/Win32Api.h"

#include <string>
#include <vector>

namespace platform::gl {

using platform::win32::BOOL;
using platform::win32::BYTE;
using platform::win32::DWORD;
using platform::win32::HWND;
using platform::win32::UINT;
using platform::win32::WORD;

struct DeviceContext;
struct RenderingContext;
struct PixelBuffer;
using HDC = DeviceContext*;
using HGLRC = RenderingContext*;
using HPBUFFERARB = PixelBuffer*;
using PROC = void (*)();

// Pixel format of a window: only the fields the engine fills.
constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
struct PIXELFORMATDESCRIPTOR {
    WORD nSize = sizeof(PIXELFORMATDESCRIPTOR);
    WORD nVersion = 0;
    DWORD dwFlags = 0;
    BYTE iPixelType = 0;
    BYTE cColorBits = 0;
    BYTE cDepthBits = 0;
};

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC context);
// 1 for an RGBA format that draws OpenGL into a window, else 0.
int ChoosePixelFormat(HDC context, const PIXELFORMATDESCRIPTOR* descriptor);
// Makes the window able to carry an OpenGL context of that format.
BOOL SetPixelFormat(HDC context, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL SwapBuffers(HDC context);

HGLRC wglCreateContext(HDC context);
BOOL wglDeleteContext(HGLRC context);
BOOL wglMakeCurrent(HDC context, HGLRC renderingContext);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
BOOL wglShareLists(HGLRC first, HGLRC second);
// OpenGL and WGL extension entry points; null for names nobody provides.
PROC wglGetProcAddress(const char* name);

// Window-system extensions, reached through wglGetProcAddress.
using PFNWGLSWAPINTERVALEXTPROC = BOOL (*)(int interval);
using PFNWGLGETEXTENSIONSSTRINGARBPROC = const char* (*)(HDC context);
using PFNWGLGETEXTENSIONSSTRINGEXTPROC = const char* (*)();
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL (*)(HDC context, const int* intAttributes, const float* floatAttributes,
                                                UINT maxFormats, int* formats, UINT* formatCount);
using PFNWGLCREATEPBUFFERARBPROC = HPBUFFERARB (*)(HDC context, int format, int width, int height,
                                                   const int* attributes);
using PFNWGLGETPBUFFERDCARBPROC = HDC (*)(HPBUFFERARB buffer);
using PFNWGLRELEASEPBUFFERDCARBPROC = int (*)(HPBUFFERARB buffer, HDC context);
using PFNWGLDESTROYPBUFFERARBPROC = BOOL (*)(HPBUFFERARB buffer);
using PFNWGLBINDTEXIMAGEARBPROC = BOOL (*)(HPBUFFERARB buffer, int colourBuffer);
using PFNWGLRELEASETEXIMAGEARBPROC = BOOL (*)(HPBUFFERARB buffer, int colourBuffer);
using PFNWGLQUERYPBUFFERARBPROC = BOOL (*)(HPBUFFERARB buffer, int attribute, int* value);

constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_RED_BITS_ARB = 0x2015;
constexpr int WGL_GREEN_BITS_ARB = 0x2017;
constexpr int WGL_BLUE_BITS_ARB = 0x2019;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
constexpr int WGL_DRAW_TO_PBUFFER_ARB = 0x202D;
constexpr int WGL_PBUFFER_WIDTH_ARB = 0x2034;
constexpr int WGL_PBUFFER_HEIGHT_ARB = 0x2035;
constexpr int WGL_PBUFFER_LOST_ARB = 0x2036;
constexpr int WGL_BIND_TO_TEXTURE_RGBA_ARB = 0x2071;
constexpr int WGL_TEXTURE_FORMAT_ARB = 0x2072;
constexpr int WGL_TEXTURE_TARGET_ARB = 0x2073;
constexpr int WGL_MIPMAP_TEXTURE_ARB = 0x2074;
constexpr int WGL_TEXTURE_RGB_ARB = 0x2075;
constexpr int WGL_TEXTURE_RGBA_ARB = 0x2076;
constexpr int WGL_TEXTURE_2D_ARB = 0x207A;
constexpr int WGL_FRONT_LEFT_ARB = 0x2083;
constexpr int WGL_TEXTURE_RECTANGLE_NV = 0x20A2;

// Whether the "GL_EXT_swap_control" extension is there. The system's OpenGL
// string never lists it (the swap interval belongs to the window system), so
// the answer comes from SDL: whether it can set a swap interval on the
// current context.
bool swapControlSupported();

namespace testing {
// Calls that fail from now on, by name ("ChoosePixelFormat",
// "SetPixelFormat", "wglCreateContext", "wglMakeCurrent",
// "wglCreatePbufferARB"); empty restores them all.
void setFailingCalls(std::vector<std::string> names);
// Entry points wglGetProcAddress answers null for; empty restores them.
void setMissingEntryPoints(std::vector<std::string> names);
// The interval last asked of wglSwapIntervalEXT; -1 before any.
int lastSwapInterval();
} // namespace testing

} // namespace platform::gl
