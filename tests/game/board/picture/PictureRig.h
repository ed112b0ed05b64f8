#pragma once

#include "framework/media/VelaImage.h"
#include "framework/util/CountedPtr.h"
#include "game/board/levels/OverImageRecord.h"
#include "game/board/picture/FireZones.h"
#include "game/board/picture/FogBoard.h"
#include "game/board/picture/FogParticles.h"
#include "game/board/picture/PictureSounds.h"
#include "game/board/picture/SnapshotSource.h"
#include "tests/support/MediaRig.h"
#include "toolkit/flood/NCell.h"
#include "ui/graphics/Graphics.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace k3test {

// A KImage word (red in the low byte) for 0xRRGGBB and an alpha.
inline uint32_t PixelWord(uint32_t rgb, uint32_t alpha = 255)
{
    return alpha << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// An over-image of the level file: its picture, place, tag and flags.
inline counted::ptr<OverImageRecord> OverImageAt(const std::string& imageId, int x, int y, const std::string& tag,
                                                 bool overRoad, bool selectable)
{
    return counted::ptr<OverImageRecord>(new OverImageRecord { imageId, x, y, tag, overRoad, selectable });
}

// A picture of width x height painted by the function (KImage words).
inline std::vector<uint32_t> Paint(int width, int height, const std::function<uint32_t(int, int)>& paint)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels.push_back(paint(x, y));
    return pixels;
}

// Pictures registered by id in a content folder of their own and loaded
// into the host's resource manager.
class PictureContent {
public:
    void Add(const std::string& id, int width, int height, const std::vector<uint32_t>& pixels)
    {
        content.writeImage(id + ".png", width, height, pixels);
        manifest.push_back({"Image", id, id + ".png"});
    }
    void AddSound(const std::string& id, const std::vector<uint8_t>& wav)
    {
        content.write(id + ".wav", wav);
        manifest.push_back({"Sound", id, id + ".wav"});
    }
    // Copies a file of the game's own content (a path under res/).
    void AddShipped(const std::string& path) const
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(std::filesystem::path(K3_SOURCE_ROOT) / path, path,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // An image of the game's own content under its id.
    void AddShippedImage(const std::string& id, const std::string& path)
    {
        AddShipped(path);
        manifest.push_back({"Image", id, path});
    }
    bool Load(TestHost& host) const
    {
        content.writeManifest("resources.xml", "PICTURES", manifest);
        return host.resources->ParseResourcesFile(L"resources.xml") && host.resources->LoadResources(L"PICTURES");
    }

private:
    ContentFolder content;
    std::vector<ManifestEntry> manifest;
};

class RecordedSounds : public PictureSounds {
public:
    void Play(const std::string& soundId) override { played.push_back(soundId); }
    std::vector<std::string> played;
};

class FakeFogBoard : public FogBoard {
public:
    FakeFogBoard(std::string episode, int32_t level) : episode(std::move(episode)), level(level) {}
    std::string GetEpisodeName() const override { return episode; }
    int32_t GetLevelNumber() const override { return level; }
    void UnhideItemAt(int32_t row, int32_t column) override { unhidden.push_back(NCell { row, column }); }

    std::string episode;
    int32_t level;
    std::vector<NCell> unhidden;
};

// Particles that stand still at their start point, drawn as a square of
// the image's size times their scale: enough to see where the fog puts its
// particles and that it draws them in one list.
class StillFogParticles : public FogParticles {
public:
    void Clear() override { started.clear(); }
    void Add(const FogParticleStart& start) override { started.push_back(start); }
    void Update(int32_t dtMs) override { updatedMs += dtMs; }
    void AppendQuads(float alpha, std::vector<Vela::VelaTriVertex>& vertices) override
    {
        const uint32_t colour = static_cast<uint32_t>(alpha * 255.0f) << 24 | 0xFFFFFFu;
        for (const FogParticleStart& p : started) {
            if (!p.image || alpha <= 0.0f)
                continue;
            const float hw = static_cast<float>(p.image->GetWidth()) * p.startScale / 2;
            const float hh = static_cast<float>(p.image->GetHeight()) * p.startScale / 2;
            const Vela::VelaTriVertex tl { p.x - hw, p.y - hh, 0, 0, colour };
            const Vela::VelaTriVertex tr { p.x + hw, p.y - hh, 1, 0, colour };
            const Vela::VelaTriVertex br { p.x + hw, p.y + hh, 1, 1, colour };
            const Vela::VelaTriVertex bl { p.x - hw, p.y + hh, 0, 1, colour };
            vertices.insert(vertices.end(), { tl, tr, br, tl, br, bl });
        }
    }

    std::vector<FogParticleStart> started;
    int32_t updatedMs = 0;
};

// Records what the fog asks of its fire zones; draws a filled square at
// each zone in the context's colour.
class RecordedFireZones : public FireZones {
public:
    struct Zone {
        std::string effect;
        float x;
        float y;
    };
    void Start(const std::string& effectName, float x, float y) override { zones.push_back({ effectName, x, y }); }
    void StopEmitting() override { stopped++; }
    void Update(int32_t dtMs) override { updatedMs += dtMs; }
    void Draw(Vela::Graphics& graphics) override
    {
        drawnAlpha = graphics.GetAlpha();
        drawn++;
    }
    void DeleteAll() override
    {
        zones.clear();
        deleted++;
    }

    std::vector<Zone> zones;
    int stopped = 0;
    int updatedMs = 0;
    int drawn = 0;
    int drawnAlpha = -1;
    int deleted = 0;
};

// A board that photographs as a coloured rectangle and counts the shots.
class PaintedSnapshot : public SnapshotSource {
public:
    void DrawSnapshot(Vela::Graphics& graphics) override
    {
        shots++;
        graphics.SetColor(Vela::Color(255, 0, 0, 255));
        graphics.FillRect(left, top, width, height);
    }
    int shots = 0;
    int left = 8;
    int top = 8;
    int width = 16;
    int height = 16;
};

} // namespace k3test
