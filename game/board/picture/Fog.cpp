/*
 * Covers board cells with drifting particles or fire effects and fades them out once cleared. Init
 * stores the cells and starts one particle or effect at each cell's centre; which kind follows
 * from GetLook, which asks the board for its episode and level each time. Clear un-hides the items
 * at once, while Update lowers alpha until the cover turns inactive. Draw works only while active
 * and picks its path by the same look. Only Reset brings active, alpha and cleared back, so a
 * cleared fog needs it before Init can show new cells.
 */
#include "game/board/picture/Fog.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/picture/FireZones.h"
#include "game/board/picture/FogBoard.h"
#include "ui/graphics/Graphics.h"

namespace {

constexpr int32_t kCellSize = 16;
// The one level outside the acid episode that is covered by acid.
constexpr int32_t kAcidLevel = 43;
constexpr float kFadePerMs = 0.001f;
constexpr float kWobbleAmplitude = 10.0f;

} // namespace

Fog::Fog(FogParticles& particles, FireZones& fireZones) : particles(particles), fireZones(fireZones)
{
    Reset();
    fogImage = Vela::GetImageById("IMG_SH_FOG", true);
    acidImage = Vela::GetImageById("IMG_SH_ACID_ZONE", true);
}

Fog::~Fog() = default;

void Fog::Reset()
{
    fogged.clear();
    particles.Clear();
    vertices.clear();
    fireZones.DeleteAll();
    active = true;
    alpha = 1.0f;
    cleared = false;
}

void Fog::LoadFromGrid(const std::vector<int32_t>& grid, FogBoard& fogBoard)
{
    std::vector<NCell> cells;
    for (int32_t row = 0; row < kGridRows; row++) {
        for (int32_t column = 0; column < kGridColumns; column++) {
            // Row 2, column 5 is index 2 * 64 + 5 = 133.
            const size_t index = static_cast<size_t>(row * kGridColumns + column);
            if (index < grid.size() && grid[index] > 0)
                cells.push_back(NCell { row, column });
        }
    }
    Init(cells, fogBoard);
}

Fog::Look Fog::GetLook() const
{
    if (!board)
        return Look::kNone;
    const std::string episode = board->GetEpisodeName();
    if (episode == "EP02")
        return Look::kFog;
    // The episode test above comes first, so level 43 within EP02 keeps the fog look.
    if (episode == "EP03" || board->GetLevelNumber() == kAcidLevel)
        return Look::kAcid;
    if (episode == "EP04")
        return Look::kFireZones;
    return Look::kNone;
}

void Fog::Init(const std::vector<NCell>& cells, FogBoard& fogBoard)
{
    // Set before GetLook and SetupParticle, which read the board.
    board = &fogBoard;
    fogged = cells;
    const bool fireLook = GetLook() == Look::kFireZones;
    fireZones.DeleteAll();
    particles.Clear();
    for (const NCell& cell : fogged) {
        // The centre of the cell: column 3 gives 3 * 16 + 8 = 56.
        const float x = static_cast<float>(cell.column * kCellSize + kCellSize / 2);
        const float y = static_cast<float>(cell.row * kCellSize + kCellSize / 2);
        if (fireLook)
            fireZones.Start("FireZone", x, y);
        else
            particles.Add(SetupParticle(x, y));
    }
}

Vela::VelaImage* Fog::ParticleImage() const
{
    switch (GetLook()) {
    case Look::kFog:
        return fogImage;
    case Look::kAcid:
        return acidImage;
    default:
        return nullptr;
    }
}

FogParticleStart Fog::SetupParticle(float x, float y) const
{
    FogParticleStart start;
    start.x = x;
    start.y = y;
    // The draws in this order: the game's random sequence depends on it.
    start.lifetimeMs = Vela::RandInt(5000, 6000);
    start.startScale = Vela::RandFloat(0.3f, 0.8f);
    start.wobbleAmplitude = kWobbleAmplitude;
    // A draw of 1.5 becomes a frequency of 0.5.
    start.wobbleFrequency = Vela::RandFloat(1.0f, 4.0f) / 3.0f;
    start.image = ParticleImage();
    return start;
}

bool Fog::IsCellFogged(int32_t row, int32_t column) const
{
    // A cleared fog hides nothing more, even while it is still fading on screen.
    if (!active || cleared)
        return false;
    for (const NCell& cell : fogged)
        if (cell.row == row && cell.column == column)
            return true;
    return false;
}

void Fog::Clear()
{
    cleared = true;
    if (board)
        for (const NCell& cell : fogged)
            board->UnhideItemAt(cell.row, cell.column);
    fireZones.StopEmitting();
}

void Fog::Update(int32_t dtMs)
{
    if (!active)
        return;
    if (cleared) {
        // A 16 ms update takes 0.016 off the alpha.
        alpha -= static_cast<float>(dtMs) * kFadePerMs;
        if (alpha <= 0.0f) {
            // The particle store keeps its contents here; they are no longer updated or drawn, and
            // Reset or Init empties it.
            active = false;
            fireZones.DeleteAll();
            return;
        }
    }
    particles.Update(dtMs);
    fireZones.Update(dtMs);
}

void Fog::Draw(Vela::Graphics& graphics)
{
    if (!active)
        return;
    graphics.PushState();
    graphics.SetTintImages(false);
    graphics.SetColor(Vela::Color(255, 255, 255, 255));
    graphics.SetLinearFilter(true);
    const Look look = GetLook();
    if (look == Look::kFog || look == Look::kAcid)
        DrawParticles(graphics);
    else if (look == Look::kFireZones)
        DrawFireZones(graphics);
    graphics.PopState();
}

// All particles in one call, as one triangle list.
void Fog::DrawParticles(Vela::Graphics& graphics)
{
    vertices.clear();
    particles.AppendQuads(alpha, vertices);
    if (vertices.empty())
        return;
    // Draw comes here only for the fog and acid looks, so anything but fog is acid.
    Vela::VelaImage* image = GetLook() == Look::kFog ? fogImage : acidImage;
    graphics.DrawTexturedTriangles(image, vertices.data(), static_cast<int>(vertices.size() / 3));
}

void Fog::DrawFireZones(Vela::Graphics& graphics)
{
    // The particles get the alpha through AppendQuads; here it is set on the graphics as a whole
    // number, so 0.5 gives 127.
    graphics.SetAlpha(static_cast<int>(alpha * 255.0f));
    graphics.SetTintImages(true);
    fireZones.Draw(graphics);
}
