// libFuzzer target for the particle effect files: the input is read as
// res/fx/<name>.spray through the particle library the application starts,
// and the effect is started, moved, updated and drawn for a bounded number
// of frames, then left to die out, as the board's effects are. Content the
// game refuses with its error box ends the input.
#include "FuzzContent.h"

#include "framework/app/VelaAppBase.h"
#include "framework/media/MediaHost.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/graphics/Graphics.h"

#include <cstdint>
#include <memory>

namespace {

constexpr int kFrames = 120;

void StartOnce()
{
    static std::unique_ptr<Vela::VelaAppBase> app;
    if (app)
        return;
    k3fuzz::StartContentRoot({ "res/fx/fuzz.spray" });
    k3fuzz::StartRendering(1024, 768);
    // The application object starts the particle library; the fuzz host
    // keeps serving the resources.
    Vela::MediaHost* host = Vela::GetMediaHost();
    app = std::make_unique<Vela::VelaAppBase>();
    Vela::SetMediaHost(host);
    app->StartParticleLibrary();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    k3fuzz::PutFile("res/fx/fuzz.spray", data, size);
    try {
        NSprayEffect effect;
        effect.SetEffect("fuzz", 400, 300);
        effect.Start();
        Vela::Graphics graphics;
        for (int frame = 0; frame < kFrames && effect.IsAlive(); frame++) {
            if (frame == kFrames / 2) {
                effect.SetPosition(500, 200);
                effect.SetEmitting(false);
            }
            effect.Update(20);
            if (frame % 10 == 0)
                effect.Render(&graphics);
        }
    } catch (const k3fuzz::ContentRefused&) {
        // The game's fatal-error box: refused as the game refuses it.
    }
    return 0;
}
