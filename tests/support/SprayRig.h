#pragma once

// Shared by the particle, weather and effects test programs: content in a
// temporary folder (images, fonts, effect files) loaded through a real
// resource manager, the application object with a live particle library,
// and recorders for sounds and game events.

#include "framework/app/VelaAppBase.h"
#include "framework/media/MediaHost.h"
#include "tests/support/MediaRig.h"
#include "toolkit/events/CompleteEvent.h"
#include "toolkit/events/EventListener.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/particles/GameSound.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace k3test {

// Effect files of the particle library's text format.
inline std::string SprayText(const std::string& emitterBody, const std::string& texture = "dot 8 disc")
{
    return "spray 1\ntexture " + texture + "\nemitter main\n  texture dot\n" + emitterBody + "end\n";
}
// Five particles at once that live 0.2 s and stand still.
inline const std::string kBurstEffect = SprayText("  life 0.2 0.2\n  max 10\n  burst 5\n");
// Twenty particles a second that live 0.5 s: never runs dry while emitting.
inline const std::string kSteadyEffect = SprayText("  life 0.5 0.5\n  max 100\n  rate 20\n");

// The application object with its particle device and library, made the
// way start-up makes them, beside a test media host that keeps serving the
// resources. The library is released when the object goes.
class SprayApp {
public:
    SprayApp()
    {
        Vela::MediaHost* host = Vela::GetMediaHost();
        app = std::make_unique<Vela::VelaAppBase>();
        Vela::SetMediaHost(host);
        app->StartParticleLibrary();
    }
    Vela::VelaAppBase& operator*() { return *app; }
    Vela::VelaAppBase* operator->() { return app.get(); }

private:
    std::unique_ptr<Vela::VelaAppBase> app;
};

// Every sound call of the particles, weather and effects, as "what id".
class SoundLog {
public:
    SoundLog()
    {
        gamesound::testing::SetRecorder(
            [this](const std::string& what, const std::string& id) { calls.push_back(what + " " + id); });
    }
    ~SoundLog() { gamesound::testing::SetRecorder({}); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    std::vector<std::string> calls;
};

// A game-event manager of its own with one listener that keeps what it hears
// as (id, value, text of a complete event).
class EventLog : public EventListener {
public:
    struct Heard {
        int id;
        int value;
        std::string text;
        void* sender;
    };

    EventLog()
    {
        new EventsManager();
        EventsManager::Instance()->AddListener(this);
    }
    ~EventLog() override { testing::DropEventsManager(); }

    void OnEvent(Event* event) override
    {
        auto* complete = dynamic_cast<CompleteEvent*>(event);
        heard.push_back({ event->GetId(), event->GetValue(), complete ? complete->GetText() : "",
                          event->GetSender() });
    }
    // Delivers what was posted since the last call.
    const std::vector<Heard>& Deliver()
    {
        EventsManager::Instance()->ProcessEvents();
        return heard;
    }

    std::vector<Heard> heard;
};

// A folder of content made current for the test, with a resource manifest
// whose one group "G" is loaded by Load().
class ContentWithManifest {
public:
    // A white image of that size, in cels when rows > 1.
    void Image(const std::string& id, int width, int height, int rows = 1, uint32_t word = 0xFFFFFFFFu)
    {
        content.writeImage("img/" + id + ".png", width, height,
                           std::vector<uint32_t>(size_t(width) * height, word));
        entries.push_back({"Image", id, "img/" + id + ".png",
                           rows > 1 ? "rows=\"" + std::to_string(rows) + "\"" : std::string()});
    }
    void Font(const std::string& id)
    {
        content.writeText("fonts/" + id + ".ttf", "not a real face: the test faces measure fixed widths");
        entries.push_back({"Font", id, "fonts/" + id + ".ttf", R"(size="14")"});
    }
    void Effect(const std::string& name, const std::string& text) { content.writeText("res/fx/" + name + ".spray", text); }
    // The shipped effect files.
    void ShippedEffects()
    {
        std::filesystem::create_directories("res/fx");
        for (const auto& entry : std::filesystem::directory_iterator(std::string(K3_SOURCE_DIR) + "/res/fx"))
            std::filesystem::copy_file(entry.path(), std::filesystem::current_path() / "res/fx" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void Load(TestHost& host)
    {
        content.writeManifest("res.xml", "G", entries);
        ASSERT_TRUE(host.resources->ParseResourcesFile(L"res.xml"));
        ASSERT_TRUE(host.resources->LoadResources(L"G"));
    }

    ContentFolder content;

private:
    std::vector<ManifestEntry> entries;
};

// A screen context that keeps what the particle device and the weather hand
// it instead of drawing.
class TriangleRecorder : public Vela::Graphics {
public:
    struct Call {
        Vela::VelaImage* image;
        int drawMode;
        std::vector<Vela::VelaTriVertex> vertices;
    };

    void SetDrawMode(int mode) override
    {
        modes.push_back(mode);
        Graphics::SetDrawMode(mode);
    }
    void DrawTexturedTriangles(Vela::VelaImage* image, const Vela::VelaTriVertex* vertices, int triangles) override
    {
        calls.push_back({ image, GetDrawMode(), std::vector<Vela::VelaTriVertex>(vertices, vertices + size_t(triangles) * 3) });
    }
    void FillRect(int x, int y, int width, int height) override
    {
        fills.push_back({ x, y, width, height, GetColor().alpha, GetDrawMode() });
    }

    struct Fill {
        int x, y, width, height, alpha, drawMode;
    };
    std::vector<int> modes;
    std::vector<Call> calls;
    std::vector<Fill> fills;
};

} // namespace k3test
