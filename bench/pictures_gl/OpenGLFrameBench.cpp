// The typical frame of the pictures benchmark on the OpenGL back end, drawn
// twice in one run: straight with OpenGL calls, and through the engine's
// OpenGL pictures and text batch (KGraphicGL, KBatchGL). The frame: a
// full-screen background, 300 sprites of mixed sizes with alpha, 2000 glyph
// quads, then the buffer swap and glFinish (the driver may render
// asynchronously). The last lines printed are the engine frame's share of
// the 16.7 ms budget and its cost against the raw frame. Without a display
// it runs on SDL's offscreen driver (Mesa).

#include "bench/support/BenchArguments.h"
#include "bench/support/FastestReporter.h"
#include "bench/support/FrameScene.h"
#include "engine/graphics/KBatchGL.h"
#include "engine/graphics/KGLDrawState.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/window/KWindowGL.h"
#include "platform/gl/Wgl.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace k3bench;

// The window both frames draw into, closed by main before the program's
// statics go.
std::unique_ptr<KWindowGL> made;

KWindowGL& window()
{
    if (!made) {
        made = std::make_unique<KWindowGL>(false);
        if (!made->openWindow(kWidth, kHeight, -1, true, "OpenGL frame benchmark", 0))
            std::fprintf(stderr, "no OpenGL window\n");
        made->setMaxFrameRate(-1);
    }
    return *made;
}

// The raw peer: textures of the same sizes, one strip per sprite, glyphs in
// runs of 300 quads from client arrays.
GLuint rawTexture(int w, int h, const std::vector<uint32_t>& pixels, GLint filter)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

void rawQuad(float x, float y, float w, float h)
{
    const GLfloat positions[8] = { x, kHeight - y, x + w, kHeight - y, x, kHeight - y - h, x + w, kHeight - y - h };
    const GLfloat coords[8] = { 0, 0, 1, 0, 0, 1, 1, 1 };
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void BM_RawOpenGLFrame(benchmark::State& state)
{
    KWindowGL& w = window();
    window().resetViewTransform();
    GLuint background = rawTexture(kWidth, kHeight, backgroundPixels(), GL_NEAREST);
    GLuint spriteTextures[3] = { rawTexture(32, 32, spritePixels(32, 0x4080FF), GL_LINEAR),
                                 rawTexture(64, 64, spritePixels(64, 0x80FF40), GL_LINEAR),
                                 rawTexture(128, 128, spritePixels(128, 0xFF8040), GL_LINEAR) };
    GLuint page = rawTexture(256, 256, glyphPage(), GL_NEAREST);
    const std::vector<Sprite> spriteList = sprites();
    const std::vector<Glyph> glyphList = glyphs();
    constexpr int kRun = 300;
    std::vector<GLfloat> positions(kRun * 8), coords(kRun * 8);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state) {
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, background);
        rawQuad(0, 0, kWidth, kHeight);
        glEnable(GL_BLEND);
        glColor4f(1, 1, 1, 224.0f / 255);
        for (const Sprite& s : spriteList) {
            const float size = float(32 << s.kind);
            glBindTexture(GL_TEXTURE_2D, spriteTextures[s.kind]);
            rawQuad(s.x, s.y, size * s.scale, size * s.scale);
        }
        glBindTexture(GL_TEXTURE_2D, page);
        glColor4f(1, 224.0f / 255, 128.0f / 255, 1);
        for (size_t done = 0; done < glyphList.size(); done += kRun) {
            int count = int(std::min<size_t>(kRun, glyphList.size() - done));
            for (int q = 0; q < count; ++q) {
                const Glyph& g = glyphList[done + size_t(q)];
                const float x = g.x, y = kHeight - g.y, u = g.u / 256, v = g.v / 256, d = 16.0f / 256;
                const GLfloat p[8] = { x, y, x + 16, y, x + 16, y - 16, x, y - 16 };
                const GLfloat t[8] = { u, v, u + d, v, u + d, v + d, u, v + d };
                std::copy(p, p + 8, positions.begin() + q * 8);
                std::copy(t, t + 8, coords.begin() + q * 8);
            }
            glVertexPointer(2, GL_FLOAT, 0, positions.data());
            glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
            glDrawArrays(GL_QUADS, 0, count * 4);
        }
        platform::gl::SwapBuffers(w.getDeviceContext());
        glFinish();
    }
    glDeleteTextures(1, &page);
    glDeleteTextures(3, spriteTextures);
    glDeleteTextures(1, &background);
    bindPicturesToWindow(&w); // the pictures' state again
}

void BM_EngineOpenGLFrame(benchmark::State& state)
{
    KWindowGL& w = window();
    w.resetViewTransform();
    EngineFrame<KGraphicGL, KBatchGL> frame;
    for (auto _ : state) {
        frame.draw();
        endPictureFrame();
        platform::gl::SwapBuffers(w.getDeviceContext());
        glFinish();
    }
}

BENCHMARK(BM_RawOpenGLFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_EngineOpenGLFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // Headless unless a display was chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return k3bench::kBadArgument;
    k3bench::FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double engine = reporter.fastest("BM_EngineOpenGLFrame");
    if (engine > 0)
        std::printf("OpenGL engine frame: %.2f ms = %.2f of the 16.7 ms budget\n", engine * 1000.0,
                    engine / (1.0 / 60.0));
    const bool measured = reporter.printRatio("OpenGL engine frame / raw OpenGL frame", "BM_EngineOpenGLFrame",
                                              "BM_RawOpenGLFrame", "bar 1.3");

    made.reset();
    benchmark::Shutdown();
    return measured ? 0 : 4;
}
