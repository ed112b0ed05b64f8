#pragma once

#include "game/board/picture/WaterReach.h"
#include "ui/graphics/VelaTriVertex.h"

#include <cstdint>
#include <memory>
#include <vector>

class XmlEffect;

namespace Vela {
class Graphics;
class VelaImage;
}

// The bottom of a board or of the map: the level's background picture,
// bottom-aligned on y 714, and where the level has a water mask a slowly
// drifting layer of water (or lava) seen through the mask's open parts.
class WaterBG {
public:
    // The y on which every background ends.
    static constexpr int32_t kBottom = 714;
    static constexpr int32_t kWaterAlpha = 25;
    static constexpr float kSpeed = 30.0f;

    // lavaAlpha: the global "LAVA_ALPHA". Loads and starts the effect script
    // "lava" (a missing or broken script is fatal).
    explicit WaterBG(int32_t lavaAlpha);
    virtual ~WaterBG();
    WaterBG(const WaterBG&) = delete;
    WaterBG& operator=(const WaterBG&) = delete;

    // Images are not owned and outlive the next Init. Without a water image
    // (or one of no size) only the background is drawn; without a mask the
    // water is not drawn. The colour is not used.
    void Init(Vela::VelaImage* background, Vela::VelaImage* water, Vela::VelaImage* mask, uint32_t colour);
    // The layer drifts left by speed / 2 pixels per second.
    void Update(int32_t dtMs);
    void Draw(Vela::Graphics& graphics);

    // Lava: additive, at the lava alpha. Set after Init.
    void SetLava(bool on) { lava = on; }
    float GetDrift() const { return driftX; }
    int32_t GetTop() const { return top; }
    const std::vector<Vela::VelaTriVertex>& GetMesh() const { return mesh; }
    // The background with the mask's closed parts opaque and its open parts
    // clear, made once per level (at its first draw or ask) for an opaque
    // background and a mask of its size; null otherwise (the inverted mask
    // is drawn with it instead).
    Vela::VelaImage* GetCover()
    {
        MakeLayers();
        return cover.get();
    }
    Vela::VelaImage* GetInvertedMask()
    {
        MakeLayers();
        return invertedMask.get();
    }
    const WaterReach& GetReach()
    {
        MakeLayers();
        return reach;
    }
    Vela::VelaImage* GetBackground() const { return background; }

    // The water layer's alpha (the map draws it stronger); Init sets it back.
    int32_t waterAlpha = kWaterAlpha;
    float speed = kSpeed;

private:
    void BuildMesh();
    void AppendTile(float x, float y);
    void MakeLayers();
    void BuildInvertedMask();
    bool BuildCover();
    void WrapDrift();
    void DrawCovered(Vela::Graphics& graphics);
    bool ReachSuffices(const Vela::Graphics& graphics) const;
    void DrawMesh(Vela::Graphics& graphics, const std::vector<Vela::VelaTriVertex>& triangles);

    Vela::VelaImage* background = nullptr;
    Vela::VelaImage* water = nullptr;
    int32_t waterWidth = 0;
    int32_t waterHeight = 0;
    int32_t backgroundWidth = 0;
    int32_t backgroundHeight = 0;
    std::unique_ptr<XmlEffect> effect;
    int32_t lavaAlpha = 0;
    int32_t top = kBottom;
    float driftX = 0.0f;
    Vela::VelaImage* mask = nullptr;
    std::unique_ptr<Vela::VelaImage> invertedMask;
    std::unique_ptr<Vela::VelaImage> cover;
    WaterReach reach;
    bool layersMade = false;
    std::vector<Vela::VelaTriVertex> mesh;
    bool lava = false;
};
