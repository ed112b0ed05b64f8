#pragma once

#include "game/board/picture/FogParticles.h"
#include "toolkit/flood/NCell.h"
#include "ui/graphics/VelaTriVertex.h"

#include <cstdint>
#include <string>
#include <vector>

class FireZones;
class FogBoard;

namespace Vela {
class Graphics;
class VelaImage;
}

// The cover over some cells of a level: drifting fog or acid haze, or in
// the lava episode burning fire zones. Fogged cells hide their items until
// the fog is cleared all at once; it then fades out over one second.
class Fog {
public:
    // The fog grid the board hands over: rows x columns, row after row.
    static constexpr int32_t kGridRows = 44;
    static constexpr int32_t kGridColumns = 64;

    // Looks up "IMG_SH_FOG" and "IMG_SH_ACID_ZONE" as required resources
    // (ResourceManagerException when missing). The particle stores are the
    // owner's and outlive the fog.
    Fog(FogParticles& particles, FireZones& fireZones);
    virtual ~Fog();
    Fog(const Fog&) = delete;
    Fog& operator=(const Fog&) = delete;

    // Empty, active, opaque, not cleared; every fire zone deleted.
    void Reset();
    // A cell is fogged where its value is above 0; a grid shorter than
    // rows x columns fogs nothing beyond its end. The board outlives the fog.
    void LoadFromGrid(const std::vector<int32_t>& grid, FogBoard& board);
    void Init(const std::vector<NCell>& cells, FogBoard& board);
    bool IsCellFogged(int32_t row, int32_t column) const;
    // Lifts the fog: un-hides the items of the fogged cells and lets the
    // fire zones burn out; the fog then fades.
    void Clear();
    void Update(int32_t dtMs);
    void Draw(Vela::Graphics& graphics);
    // The start values of a fog particle at the board point (random
    // lifetime, scale and sway).
    FogParticleStart SetupParticle(float x, float y) const;

    bool IsActive() const { return active; }
    bool IsCleared() const { return cleared; }
    float GetAlpha() const { return alpha; }
    const std::vector<NCell>& GetFoggedCells() const { return fogged; }
    // The triangle list of the last draw.
    const std::vector<Vela::VelaTriVertex>& GetVertices() const { return vertices; }

private:
    enum class Look { kNone, kFog, kAcid, kFireZones };
    Look GetLook() const;
    Vela::VelaImage* ParticleImage() const;
    void DrawParticles(Vela::Graphics& graphics);
    void DrawFireZones(Vela::Graphics& graphics);

    std::vector<NCell> fogged;
    FogParticles& particles;
    bool active = true;
    float alpha = 1.0f;
    bool cleared = false;
    Vela::VelaImage* fogImage = nullptr;
    Vela::VelaImage* acidImage = nullptr;
    FogBoard* board = nullptr;
    // Kept between frames so that drawing does not allocate.
    std::vector<Vela::VelaTriVertex> vertices;
    FireZones& fireZones;
};
