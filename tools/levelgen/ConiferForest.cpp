#include "tools/levelgen/ConiferForest.h"

#include "tools/levelgen/GroundColour.h"

#include "tools/levelgen/GroundPainter.h"
#include "tools/levelgen/MountainGround.h"
#include "tools/levelgen/WinterGround.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kConiferPi = 3.14159265358979;
// The light comes from the top left: up and left is -135 degrees, y down.
constexpr double kLightAngle = -0.75 * kConiferPi;

int ConiferIndex(double value, int step)
{
    return static_cast<int>(std::floor(value / step));
}

// How far round from its branch's axis a point lies: 0 on the axis, 1
// halfway to the next branch.
double OffBranch(const ConiferForest::Tree& tree, double angle)
{
    const double spacing = 2.0 * kConiferPi / tree.branches;
    return std::fabs(std::remainder(angle - tree.turn, spacing)) / (spacing / 2.0);
}

// The star's outline at `angle`, over the tree's radius: pointed branch tips,
// each branch its own length, notched deep between them.
double StarOutline(const ConiferForest::Tree& tree, double angle)
{
    const double spacing = 2.0 * kConiferPi / tree.branches;
    const int branch = static_cast<int>(std::lround((angle - tree.turn) / spacing));
    const uint32_t h = GroundPainter::Hash(static_cast<int>(tree.x * 4) + branch, static_cast<int>(tree.y * 4), 43);
    const double length = 0.85 + 0.15 * double(h % 101) / 100.0;
    return length * (0.62 + 0.38 * (1.0 - OffBranch(tree, angle)));
}

} // namespace

ConiferForest::Look ConiferForest::For(const GroundMap& map)
{
    if (WinterGround::Paints(map))
        return Look::SnowyFirs;
    return MountainGround::Applies(map) ? Look::Pines : Look::None;
}

bool ConiferForest::TreeAt(int gx, int gy, Tree& tree)
{
    const uint32_t h = GroundPainter::Hash(gx, gy, 41);
    if (h % 8 == 0)
        return false; // a clearing
    tree.x = gx * kStep + kStep / 2.0 + int(h >> 3 & 7) - 3.5;
    tree.y = gy * kStep + kStep / 2.0 + int(h >> 6 & 7) - 3.5;
    tree.radius = 7.0 + 3.0 * double(h >> 9 & 255) / 255.0;
    tree.turn = double(h >> 17 & 1023) / 1023.0 * 2.0 * kConiferPi;
    tree.branches = 7 + int(h >> 27 & 1);
    return true;
}

ConiferForest::Spot ConiferForest::TreeOver(const GroundMap& map, int x, int y, double limit)
{
    Spot best;
    for (int gy = ConiferIndex(y, kStep) - 1; gy <= ConiferIndex(y, kStep) + 1; gy++)
        for (int gx = ConiferIndex(x, kStep) - 1; gx <= ConiferIndex(x, kStep) + 1; gx++) {
            Tree tree;
            if (!TreeAt(gx, gy, tree) || (best.reach < limit && tree.y < best.tree.y))
                continue;
            // No branch reaches past the radius: most trees near are passed
            // over before the costlier angle and outline.
            const double dx = x - tree.x, dy = y - tree.y, within = limit * tree.radius * 1.001;
            if (dx * dx + dy * dy > within * within)
                continue;
            if (map.At(ConiferIndex(tree.y, GroundPainter::kCell), ConiferIndex(tree.x, GroundPainter::kCell)) != 'T')
                continue;
            const double angle = std::atan2(y - tree.y, x - tree.x);
            const double distance = std::hypot(x - tree.x, y - tree.y) / tree.radius;
            const double reach = distance / StarOutline(tree, angle);
            if (reach < limit)
                best = { tree, reach, angle, distance };
        }
    return best;
}

uint32_t ConiferForest::CrownColour(const Spot& spot) const
{
    const bool firs = look == Look::SnowyFirs;
    const GroundColour base = firs ? GroundColour { 36, 82, 66 } : GroundColour { 30, 80, 60 };
    if (spot.distance < 0.16)
        return PackGround(ShadeGround(base, -26)); // the dark heart round the trunk
    const double offAxis = OffBranch(spot.tree, spot.angle);
    // The cone's side towards the light is lit, the far side in its own shade.
    const double lit = std::cos(spot.angle - kLightAngle) * std::min(1.0, spot.distance * 2.5);
    // GroundColour run out along each branch: a lighter line down its middle,
    // dark furrows between one branch and the next.
    const int grain = offAxis < 0.18 ? 14 : (offAxis > 0.72 ? -34 : 0);
    GroundColour needles = ShadeGround(base, static_cast<int>(34 * lit) + 8 + grain);
    if (firs && offAxis < 0.5 && lit > 0.3 && spot.distance > 0.3 && spot.reach < 0.84)
        needles = MixGround({ 188, 204, 224 }, { 242, 246, 252 }, std::clamp(lit * 1.4, 0.0, 1.0)); // snow on the branch
    if (spot.reach > 0.86)
        needles = ShadeGround(needles, -26); // the crown's dark outline
    return PackGround(needles);
}

uint32_t ConiferForest::Pixel(int x, int y, bool rim) const
{
    const Spot spot = TreeOver(map, x, y);
    return spot.Covers(1.0) ? CrownColour(spot) : Floor(x, y, rim);
}

// Between the trees: snow in the winter, dark moss and needles in the
// mountains, each darker where a tree up and left casts its shade.
uint32_t ConiferForest::Floor(int x, int y, bool rim) const
{
    const bool firs = look == Look::SnowyFirs;
    const int grain = static_cast<int>(16 * GroundPainter::Noise(x, y, 6, 42)) - 8;
    GroundColour floor = firs ? ShadeGround({ 200, 212, 230 }, grain) : ShadeGround({ 36, 58, 48 }, grain / 2);
    if (TreeOver(map, x - 3, y - 3).Covers(1.0))
        floor = firs ? GroundColour { 146, 162, 190 } : GroundColour { 18, 32, 28 };
    if (rim)
        floor = firs ? MixGround(floor, { 120, 136, 160 }, 0.5) : GroundColour { 14, 30, 26 };
    return PackGround(floor);
}
