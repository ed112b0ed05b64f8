/*
 * Carries out the WGL and GDI calls that tie OpenGL to a window on top of SDL, and emulates pixel
 * buffers with framebuffer objects. A window's handle comes from GetDC and must pass
 * SetPixelFormat before wglCreateContext accepts it. A pixel buffer has a device context of its
 * own, but its rendering context borrows the SDL context that was current when the buffer was
 * made; making it current selects that SDL context and redirects drawing to the buffer's
 * framebuffer. One static LayerState holds the current handles, the looked-up framebuffer calls
 * and the lists of calls that are to fail.
 */
#include "platform/gl/Wgl.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace platform::gl {

// What an HDC points to. Exactly one of window and buffer is set, and that choice decides between
// the on-screen and the framebuffer path throughout.
struct DeviceContext {
    HWND window = nullptr;          // null for a pixel buffer's context
    PixelBuffer* buffer = nullptr;
    // Stays 0 until SetPixelFormat succeeds; wglCreateContext refuses a window's context while it
    // is 0.
    int pixelFormat = 0;
};

struct RenderingContext {
    SDL_GLContext sdl = nullptr;
    // Decides whether wglDeleteContext also deletes the SDL context; a borrowed one has to outlive
    // the buffer's rendering context, as the window still draws with it.
    bool ownsSdl = false;           // a window's context; a buffer's borrows it
    HDC deviceContext = nullptr;
};

struct PixelBuffer {
    // Embedded, so the HDC handed out for the buffer lives exactly as long as the buffer.
    DeviceContext deviceContext;
    HWND window = nullptr;          // whose context draws into it
    SDL_GLContext sdl = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;
    bool depth = false;
    // Zero until makeStorage runs; the other GL names are created after it is checked, and
    // bindTexImageARB refuses a buffer without it.
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthBuffer = 0;
};

namespace {

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    // Set once the lookup was tried with a context current, even if it found nothing; available
    // tells whether the calls can be used.
    bool loaded = false;
    bool available = false;
};

struct LayerState {
    // Owns the windows' device contexts, one per window, so repeated GetDC calls for a window
    // return the same handle until ReleaseDC erases it.
    std::map<HWND, std::unique_ptr<DeviceContext>> windowContexts;
    HDC currentDC = nullptr;
    HGLRC currentContext = nullptr;
    FramebufferCalls fbo;
    std::vector<std::string> failing;
    std::vector<std::string> missing;
    // The last interval asked for, kept for the tests whether or not SDL accepted it; -1 before
    // the first request.
    int lastInterval = -1;
    // Backs the pointer that extensionsString returns, which must stay valid after the call.
    std::string extensions;
};

// The state is built on first use, so it doesn't depend on the order in which static objects of
// other files are initialised.
LayerState& layer()
{
    static LayerState state;
    return state;
}

// Lets a test make a call fail: the calls that ask here return their failure value when their
// exact name is in the list.
bool failing(const char* call)
{
    const auto& names = layer().failing;
    return std::find(names.begin(), names.end(), call) != names.end();
}

SDL_Window* sdlWindowOf(HWND window)
{
    return static_cast<SDL_Window*>(platform::win32::nativeWindowOf(window));
}

template <typename T>
void load(T& slot, const char* name)
{
    slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

// Framebuffer objects are core since OpenGL 3.0 and an extension before;
// the calls are looked up once a context exists.
FramebufferCalls& framebufferCalls()
{
    FramebufferCalls& f = layer().fbo;
    // Without a current context nothing is recorded as loaded, so a later call tries again. After
    // a lookup the same answer is returned until wglDeleteContext resets the table.
    if (f.loaded || !SDL_GL_GetCurrentContext())
        return f;
    // Set before the extension check, so that a negative answer is remembered as well.
    f.loaded = true;
    if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object"))
        return f;
    load(f.genFramebuffers, "glGenFramebuffers");
    load(f.deleteFramebuffers, "glDeleteFramebuffers");
    load(f.bindFramebuffer, "glBindFramebuffer");
    load(f.framebufferTexture2D, "glFramebufferTexture2D");
    load(f.checkFramebufferStatus, "glCheckFramebufferStatus");
    load(f.genRenderbuffers, "glGenRenderbuffers");
    load(f.deleteRenderbuffers, "glDeleteRenderbuffers");
    load(f.bindRenderbuffer, "glBindRenderbuffer");
    load(f.renderbufferStorage, "glRenderbufferStorage");
    load(f.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    // All ten or none: callers test this one flag and then use the pointers without checking each.
    f.available = f.genFramebuffers && f.deleteFramebuffers && f.bindFramebuffer && f.framebufferTexture2D
        && f.checkFramebufferStatus && f.genRenderbuffers && f.deleteRenderbuffers && f.bindRenderbuffer
        && f.renderbufferStorage && f.framebufferRenderbuffer;
    return f;
}

// Name 0 is the window's own framebuffer. Does nothing where framebuffer objects are unavailable,
// since drawing then can't have been redirected.
void bindDrawingFramebuffer(GLuint name)
{
    FramebufferCalls& f = framebufferCalls();
    if (f.available)
        f.bindFramebuffer(GL_FRAMEBUFFER, name);
}

// The buffer's storage is made on first use, cleared to transparent black,
// on the context that draws into it.
bool makeStorage(PixelBuffer* buffer)
{
    if (buffer->framebuffer)
        return true;
    FramebufferCalls& f = framebufferCalls();
    if (!f.available)
        return false;
    // The texture binding belongs to the SDL context shared with the window, so it is put back
    // once the colour texture has its storage.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &buffer->colour);
    glBindTexture(GL_TEXTURE_2D, buffer->colour);
    // Only level 0 is allocated, while OpenGL's default minifying filter expects mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, buffer->alpha ? GL_RGBA8 : GL_RGB8, buffer->width, buffer->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    f.genFramebuffers(1, &buffer->framebuffer);
    f.bindFramebuffer(GL_FRAMEBUFFER, buffer->framebuffer);
    f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer->colour, 0);
    // Any request for depth gets 16 bits, since the format number records only whether depth was
    // wanted, not how much.
    if (buffer->depth) {
        f.genRenderbuffers(1, &buffer->depthBuffer);
        f.bindRenderbuffer(GL_RENDERBUFFER, buffer->depthBuffer);
        f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, buffer->width, buffer->height);
        f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffer->depthBuffer);
    }
    if (f.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    // glClear obeys the scissor test and the current clear colour, both shared with the window's
    // drawing; they are saved, overridden for this clear and restored. The buffer's framebuffer is
    // still bound on return.
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | (buffer->depth ? GL_DEPTH_BUFFER_BIT : 0));
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    return true;
}

// GL names can only be deleted with a context current; otherwise they are left as they are.
// Zeroing them afterwards marks the storage as not made.
void releaseStorage(PixelBuffer* buffer)
{
    FramebufferCalls& f = framebufferCalls();
    if (!f.available || !SDL_GL_GetCurrentContext())
        return;
    if (buffer->framebuffer)
        f.deleteFramebuffers(1, &buffer->framebuffer);
    if (buffer->depthBuffer)
        f.deleteRenderbuffers(1, &buffer->depthBuffer);
    if (buffer->colour)
        glDeleteTextures(1, &buffer->colour);
    buffer->framebuffer = buffer->depthBuffer = buffer->colour = 0;
}

// Reads a WGL attribute list: name and value pairs ended by a zero name. A null list or an absent
// name gives the fallback, and the first of repeated names wins.
int attributeOf(const int* attributes, int name, int fallback)
{
    for (const int* a = attributes; a && a[0]; a += 2)
        if (a[0] == name)
            return a[1];
    return fallback;
}

// Pixel-buffer formats: 1 + 1 with alpha + 2 with depth.
constexpr int kBufferFormatCount = 4;

BOOL swapIntervalEXT(int interval)
{
    layer().lastInterval = interval;
    // SDL returns 0 for success, WGL a nonzero value, hence the comparison.
    return SDL_GL_SetSwapInterval(interval) == 0;
}

const char* extensionsString()
{
    // Rebuilt on each call, because the optional names depend on the current context; a pointer
    // from an earlier call may not survive the next one.
    std::string& text = layer().extensions;
    text = "WGL_ARB_extensions_string WGL_ARB_pixel_format";
    if (swapControlSupported())
        text += " WGL_EXT_swap_control";
    if (framebufferCalls().available)
        text += " WGL_ARB_pbuffer WGL_ARB_render_texture";
    return text.c_str();
}

const char* getExtensionsStringARB(HDC) { return extensionsString(); }

BOOL choosePixelFormatARB(HDC, const int* attributes, const float*, UINT maxFormats, int* formats, UINT* count)
{
    // Cleared first, so that a request without a match reports zero formats even though the call
    // itself succeeds.
    if (count)
        *count = 0;
    if (!formats || !count || maxFormats == 0)
        return 0;
    if (attributeOf(attributes, WGL_SUPPORT_OPENGL_ARB, 0) != 1
        || attributeOf(attributes, WGL_DRAW_TO_PBUFFER_ARB, 0) != 1
        || attributeOf(attributes, WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB) != WGL_TYPE_RGBA_ARB
        || attributeOf(attributes, WGL_DOUBLE_BUFFER_ARB, 0) != 0)
        return 1; // a valid question without an answer
    // Only the presence of alpha and depth counts, not their bit numbers: 8 alpha bits and 24
    // depth bits give 1 + 1 + 2 = 4, depth alone gives 3. At most one format is returned, whatever
    // maxFormats allows.
    formats[0] = 1 + (attributeOf(attributes, WGL_ALPHA_BITS_ARB, 0) > 0 ? 1 : 0)
        + (attributeOf(attributes, WGL_DEPTH_BITS_ARB, 0) > 0 ? 2 : 0);
    *count = 1;
    return 1;
}

// Needs a window's device context and a current SDL context, which the buffer keeps. No GL storage
// is made here; that waits for the first wglMakeCurrent on the buffer.
HPBUFFERARB createPbufferARB(HDC context, int format, int width, int height, const int*)
{
    if (failing("wglCreatePbufferARB") || !context || !context->window || format < 1 || format > kBufferFormatCount
        || width <= 0 || height <= 0 || !SDL_GL_GetCurrentContext() || !framebufferCalls().available)
        return nullptr;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > largest || height > largest)
        return nullptr;
    auto* buffer = new PixelBuffer;
    buffer->deviceContext.buffer = buffer;
    buffer->window = context->window;
    buffer->sdl = SDL_GL_GetCurrentContext();
    buffer->width = width;
    buffer->height = height;
    // Undoes the numbering of choosePixelFormatARB: format 4 becomes 3, with both bits set, so
    // alpha and depth; format 3 becomes 2, depth only.
    buffer->alpha = ((format - 1) & 1) != 0;
    buffer->depth = ((format - 1) & 2) != 0;
    return buffer;
}

HDC getPbufferDCARB(HPBUFFERARB buffer) { return buffer ? &buffer->deviceContext : nullptr; }

int releasePbufferDCARB(HPBUFFERARB buffer, HDC context)
{
    // Nothing is freed here, as the device context is part of the buffer; the result only tells
    // whether the two belong together.
    return buffer && context == &buffer->deviceContext ? 1 : 0;
}

BOOL destroyPbufferARB(HPBUFFERARB buffer)
{
    if (!buffer)
        return 0;
    LayerState& state = layer();
    // If the buffer is being drawn into, drawing goes back to the window's framebuffer first, and
    // the current handles are cleared so that none points into the deleted buffer. The SDL context
    // itself stays current.
    if (state.currentDC == &buffer->deviceContext) {
        bindDrawingFramebuffer(0);
        state.currentDC = nullptr;
        state.currentContext = nullptr;
    }
    releaseStorage(buffer);
    delete buffer;
    return 1;
}

// What was drawn into the buffer goes into the texture bound now to its
// texture target (on the current context, which is the window's).
BOOL bindTexImageARB(HPBUFFERARB buffer, int colourBuffer)
{
    if (!buffer || colourBuffer != WGL_FRONT_LEFT_ARB || !buffer->framebuffer)
        return 0;
    // Only the read binding is changed and restored, so drawing continues into whatever
    // framebuffer was bound.
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    framebufferCalls().bindFramebuffer(GL_READ_FRAMEBUFFER, buffer->framebuffer);
    // In fixed-function OpenGL an enabled rectangle target takes precedence over the 2D one, so
    // the copy follows the texture that would be sampled.
    GLenum target = glIsEnabled(GL_TEXTURE_RECTANGLE) ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
    // Copies into existing storage: the bound texture's level 0 must already be at least as large
    // as the buffer. Being a copy, it doesn't follow later drawing until the buffer is bound
    // again.
    glCopyTexSubImage2D(target, 0, 0, 0, 0, 0, buffer->width, buffer->height);
    framebufferCalls().bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    return 1;
}

BOOL releaseTexImageARB(HPBUFFERARB buffer, int colourBuffer)
{
    // bindTexImageARB copied the pixels, so there is no tie between buffer and texture to undo;
    // only the arguments are checked.
    return buffer && colourBuffer == WGL_FRONT_LEFT_ARB ? 1 : 0;
}

BOOL queryPbufferARB(HPBUFFERARB buffer, int attribute, int* value)
{
    if (!buffer || !value)
        return 0;
    switch (attribute) {
    case WGL_PBUFFER_WIDTH_ARB:
        *value = buffer->width;
        return 1;
    case WGL_PBUFFER_HEIGHT_ARB:
        *value = buffer->height;
        return 1;
    case WGL_PBUFFER_LOST_ARB:
        *value = 0; // framebuffer objects are never taken away
        return 1;
    default:
        return 0;
    }
}

struct NamedEntry {
    const char* name;
    PROC entry;
};

// Brings entry points of differing signatures to the one type of the table; the caller must cast
// back to the right signature before calling.
template <typename F>
PROC asProc(F function)
{
    return reinterpret_cast<PROC>(function);
}

// wglGetProcAddress searches this table before it asks SDL, so these names resolve even with no
// context current.
const NamedEntry kWindowSystemEntries[] = {
    { "wglSwapIntervalEXT", asProc(&swapIntervalEXT) },
    { "wglGetExtensionsStringARB", asProc(&getExtensionsStringARB) },
    { "wglChoosePixelFormatARB", asProc(&choosePixelFormatARB) },
    { "wglCreatePbufferARB", asProc(&createPbufferARB) },
    { "wglGetPbufferDCARB", asProc(&getPbufferDCARB) },
    { "wglReleasePbufferDCARB", asProc(&releasePbufferDCARB) },
    { "wglDestroyPbufferARB", asProc(&destroyPbufferARB) },
    { "wglBindTexImageARB", asProc(&bindTexImageARB) },
    { "wglReleaseTexImageARB", asProc(&releaseTexImageARB) },
    { "wglQueryPbufferARB", asProc(&queryPbufferARB) },
};

} // namespace

HDC GetDC(HWND window)
{
    if (!platform::win32::IsWindow(window))
        return nullptr;
    auto& slot = layer().windowContexts[window];
    if (!slot) {
        slot = std::make_unique<DeviceContext>();
        slot->window = window;
    }
    return slot.get();
}

// Destroys the device context, its pixel format included; a later GetDC for the window starts
// afresh with format 0. A handle that isn't the window's own is refused.
int ReleaseDC(HWND window, HDC context)
{
    auto& contexts = layer().windowContexts;
    auto found = contexts.find(window);
    if (found == contexts.end() || found->second.get() != context)
        return 0;
    if (layer().currentDC == context)
        layer().currentDC = nullptr;
    contexts.erase(found);
    return 1;
}

int ChoosePixelFormat(HDC context, const PIXELFORMATDESCRIPTOR* descriptor)
{
    if (failing("ChoosePixelFormat") || !context || !context->window || !descriptor)
        return 0;
    DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // Format 1 is the only one offered to windows. Colour and depth sizes play no part in the
    // match; SetPixelFormat takes them from its descriptor.
    return (descriptor->dwFlags & needed) == needed && descriptor->iPixelType == PFD_TYPE_RGBA ? 1 : 0;
}

BOOL SetPixelFormat(HDC context, int format, const PIXELFORMATDESCRIPTOR* descriptor)
{
    if (failing("SetPixelFormat") || !context || !context->window || format != 1 || !descriptor)
        return 0;
    // The OpenGL library stays loaded once a window used it: SDL would
    // otherwise unload it with the last OpenGL window and load the driver
    // again for the next one (and the driver keeps memory across that).
    static bool libraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!libraryLoaded)
        return 0;
    // More than 16 colour bits ask for 8 per channel, anything less for 5, 6 and 5: a descriptor
    // with 32 gets 8/8/8, one with 16 gets 5/6/5.
    bool highColour = descriptor->cColorBits > 16;
    // SDL takes these attributes into account when an OpenGL window and its context are created,
    // so they are set before the window is switched to OpenGL. The compatibility profile keeps the
    // fixed-function calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, highColour ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, highColour ? 8 : 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, highColour ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, descriptor->cDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (descriptor->dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
    if (!platform::win32::enableOpenGLDrawing(context->window))
        return 0;
    context->pixelFormat = format;
    return 1;
}

BOOL SwapBuffers(HDC context)
{
    if (!context)
        return 0;
    // A pixel buffer is single-buffered, so there is nothing to swap; flushing sends the pending
    // drawing on.
    if (context->buffer) {
        glFlush();
        return 1;
    }
    SDL_Window* window = sdlWindowOf(context->window);
    if (!window)
        return 0;
    SDL_GL_SwapWindow(window);
    return 1;
}

HGLRC wglCreateContext(HDC context)
{
    if (failing("wglCreateContext") || !context)
        return nullptr;
    // No new SDL context for a buffer: it shares the window's, and with it all textures and other
    // GL names.
    if (context->buffer) {
        auto* made = new RenderingContext;
        made->sdl = context->buffer->sdl;
        made->deviceContext = context;
        return made;
    }
    SDL_Window* window = sdlWindowOf(context->window);
    if (!window || context->pixelFormat == 0)
        return nullptr;
    // SDL_GL_CreateContext makes the new context current, so the previous pair is noted
    // beforehand.
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext sdl = SDL_GL_CreateContext(window);
    if (!sdl)
        return nullptr;
    // Making a context does not make it current.
    SDL_GL_MakeCurrent(previousWindow, previous);
    auto* made = new RenderingContext;
    made->sdl = sdl;
    made->ownsSdl = true;
    made->deviceContext = context;
    return made;
}

// Deleting the current context also clears the current handles, and drawing leaves the buffer's
// framebuffer if it was bound.
BOOL wglDeleteContext(HGLRC context)
{
    if (!context)
        return 0;
    LayerState& state = layer();
    if (state.currentContext == context) {
        if (context->deviceContext && context->deviceContext->buffer)
            bindDrawingFramebuffer(0);
        state.currentContext = nullptr;
        state.currentDC = nullptr;
    }
    if (context->ownsSdl) {
        // Checked apart from currentContext, because the same SDL context may be current through a
        // buffer's rendering context.
        if (SDL_GL_GetCurrentContext() == context->sdl)
            SDL_GL_MakeCurrent(nullptr, nullptr);
        // The function pointers were looked up for a context that now goes away; an empty table
        // makes framebufferCalls look them up again under the next one.
        state.fbo = FramebufferCalls {};
        SDL_GL_DeleteContext(context->sdl);
    }
    delete context;
    return 1;
}

BOOL wglMakeCurrent(HDC context, HGLRC renderingContext)
{
    LayerState& state = layer();
    // Either argument being null releases the current context. This comes before the failure
    // check, so a test's failing wglMakeCurrent still allows the release.
    if (!context || !renderingContext) {
        if (state.currentDC && state.currentDC->buffer)
            bindDrawingFramebuffer(0);
        SDL_GL_MakeCurrent(nullptr, nullptr);
        state.currentDC = nullptr;
        state.currentContext = nullptr;
        return 1;
    }
    if (failing("wglMakeCurrent"))
        return 0;
    HWND window = context->buffer ? context->buffer->window : context->window;
    SDL_Window* sdlWindow = sdlWindowOf(window);
    // The SDL context must be current before makeStorage and the framebuffer binding below, which
    // issue GL calls.
    if (!sdlWindow || SDL_GL_MakeCurrent(sdlWindow, renderingContext->sdl) != 0)
        return 0;
    if (context->buffer) {
        if (!makeStorage(context->buffer))
            return 0;
        bindDrawingFramebuffer(context->buffer->framebuffer);
    } else {
        // Window and buffers share one SDL context, and its framebuffer binding survives the
        // switch; without this, window drawing would continue into the last buffer.
        bindDrawingFramebuffer(0);
    }
    // Recorded only after every step succeeded.
    state.currentDC = context;
    state.currentContext = renderingContext;
    return 1;
}

HGLRC wglGetCurrentContext() { return layer().currentContext; }
HDC wglGetCurrentDC() { return layer().currentDC; }

BOOL wglShareLists(HGLRC first, HGLRC second)
{
    // A buffer's context is its window's context: names are shared already.
    return first && second && first->sdl == second->sdl ? 1 : 0;
}

PROC wglGetProcAddress(const char* name)
{
    if (!name)
        return nullptr;
    // Checked first, so a test can hide the table's own entries as well as OpenGL functions.
    const auto& missing = layer().missing;
    if (std::find(missing.begin(), missing.end(), name) != missing.end())
        return nullptr;
    for (const NamedEntry& entry : kWindowSystemEntries)
        if (std::strcmp(entry.name, name) == 0)
            return entry.entry;
    // A wgl name not in the table counts as unsupported and is not passed on to SDL; other names
    // need a current context to be looked up.
    if (std::strncmp(name, "wgl", 3) == 0 || !SDL_GL_GetCurrentContext())
        return nullptr;
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
}

bool swapControlSupported()
{
    if (!SDL_GL_GetCurrentContext())
        return false;
    // Probes by setting the interval to the value it already has, so the answer comes without
    // changing the timing.
    return SDL_GL_SetSwapInterval(SDL_GL_GetSwapInterval()) == 0;
}

namespace testing {
// Replaces the whole list; an empty one lets the calls succeed again.
void setFailingCalls(std::vector<std::string> names) { layer().failing = std::move(names); }
void setMissingEntryPoints(std::vector<std::string> names) { layer().missing = std::move(names); }
int lastSwapInterval() { return layer().lastInterval; }
} // namespace testing

} // namespace platform::gl
