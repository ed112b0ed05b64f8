#include "tools/levelgen/ShoreOutline.h"

#include "tools/levelgen/GroundPainter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCell = GroundPainter::kCell;
constexpr int kWidth = GroundPainter::kWidth;
constexpr int kHeight = GroundPainter::kHeight;
// The water carries on past the picture's edges as the map does, so a lake
// running off the board keeps its full width to the edge.
constexpr int kPad = 2 * kCell;
constexpr int kGridWidth = kWidth + 2 * kPad;
constexpr int kGridHeight = kHeight + 2 * kPad;
// The bank's width along a straight shore, before the wander.
constexpr double kInset = 2.0;
// The radius a corner of the water is rounded by, and by less where the
// cell is a tip or a lone pool, so its corners meet in one round end.
constexpr double kCornerRound = 16.0;
constexpr double kTipRound = 8.0;
// A cell jutting out of the water by itself is a low, round bump on the
// shore: the water in it stays within this reach of its open side's middle.
constexpr double kBumpReach = 10.0;
// How far round the bank swings about a corner of the land jutting into
// the water: the two shores' distances blend over this many pixels.
constexpr double kLandCornerBlend = 10.0;
// Far beyond any distance in the grid, and exact in a double when a
// lattice square is added to it.
constexpr double kUnreached = 1e10;

// Squared distances along one line to its nearest marked point (0 where
// marked): the lower envelope of the parabolas rooted at each point.
void SquaredDistanceAlong(const std::vector<double>& in, std::vector<double>& out, std::vector<int>& roots,
                          std::vector<double>& bounds)
{
    const int n = static_cast<int>(in.size());
    auto meet = [&](int q, int root) {
        return ((in[size_t(q)] + double(q) * q) - (in[size_t(root)] + double(root) * root)) / (2.0 * (q - root));
    };
    int k = 0;
    roots[0] = 0;
    bounds[0] = -kUnreached;
    bounds[1] = kUnreached;
    for (int q = 1; q < n; q++) {
        double s = meet(q, roots[size_t(k)]);
        while (k > 0 && s <= bounds[size_t(k)])
            s = meet(q, roots[size_t(--k)]);
        k++;
        roots[size_t(k)] = q;
        bounds[size_t(k)] = s;
        bounds[size_t(k) + 1] = kUnreached;
    }
    k = 0;
    for (int q = 0; q < n; q++) {
        while (bounds[size_t(k) + 1] < q)
            k++;
        const double along = q - roots[size_t(k)];
        out[size_t(q)] = along * along + in[size_t(roots[size_t(k)])];
    }
}

// The squared distance from every grid point to the nearest marked one,
// down the columns and then along the rows.
std::vector<double> SquaredDistanceTo(const std::vector<uint8_t>& marked)
{
    std::vector<double> field(marked.size());
    for (size_t i = 0; i < marked.size(); i++)
        field[i] = marked[i] ? 0.0 : kUnreached;
    const int longest = std::max(kGridWidth, kGridHeight);
    std::vector<int> roots(size_t(longest) + 1);
    std::vector<double> bounds(size_t(longest) + 2);
    std::vector<double> in(static_cast<size_t>(kGridHeight)), out(static_cast<size_t>(kGridHeight));
    for (int x = 0; x < kGridWidth; x++) {
        for (int y = 0; y < kGridHeight; y++)
            in[size_t(y)] = field[size_t(y) * kGridWidth + size_t(x)];
        SquaredDistanceAlong(in, out, roots, bounds);
        for (int y = 0; y < kGridHeight; y++)
            field[size_t(y) * kGridWidth + size_t(x)] = out[size_t(y)];
    }
    in.resize(size_t(kGridWidth));
    out.resize(size_t(kGridWidth));
    for (int y = 0; y < kGridHeight; y++) {
        const auto row = field.begin() + std::ptrdiff_t(y) * kGridWidth;
        std::copy(row, row + kGridWidth, in.begin());
        SquaredDistanceAlong(in, out, roots, bounds);
        std::copy(out.begin(), out.end(), row);
    }
    return field;
}

int FloorCell(int pixel)
{
    return pixel >= 0 ? pixel / kCell : -((kCell - 1 - pixel) / kCell);
}

// A pixel or so of wander along the outline, so a long shore is not ruled.
double Wander(int x, int y)
{
    return 1.5 * GroundPainter::Noise(std::max(x, 0), std::max(y, 0), 9, 41) - 0.5;
}

bool WaterAt(const GroundMap& map, int column, int row)
{
    return GroundMap::IsWaterKind(map.At(row, column));
}

constexpr int kSides[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };

int OpenSides(const GroundMap& map, int column, int row)
{
    int open = 0;
    for (const auto& side : kSides)
        open += WaterAt(map, column + side[0], row + side[1]);
    return open;
}

// A water cell with one water neighbour: it ends in a bump of its own.
bool IsTip(const GroundMap& map, int column, int row)
{
    return WaterAt(map, column, row) && OpenSides(map, column, row) == 1;
}

// The distance from (x, y) to a ray from (vx, vy) along (dx, dy).
double ToRay(double x, double y, double vx, double vy, double dx, double dy)
{
    const double along = (x - vx) * dx + (y - vy) * dy;
    if (along <= 0)
        return std::hypot(x - vx, y - vy);
    return std::abs((x - vx) * dy - (y - vy) * dx);
}

// The smaller of two distances, eased where they are close, so two shores
// meeting at a corner of the land join in a curve instead of a point.
double BlendedMin(double a, double b, double blend)
{
    const double h = std::max(blend - std::abs(a - b), 0.0) / blend;
    return std::min(a, b) - h * h * blend / 4.0;
}

// Within `inset` of a side of the cell that borders land.
bool BesideLand(const GroundMap& map, int column, int row, double x, double y, double inset)
{
    const double left = x - column * kCell, top = y - row * kCell;
    return (!WaterAt(map, column - 1, row) && left < inset) || (!WaterAt(map, column + 1, row) && kCell - left < inset)
        || (!WaterAt(map, column, row - 1) && top < inset) || (!WaterAt(map, column, row + 1) && kCell - top < inset);
}

// Outside the round bump a tip cell's water makes about its open side.
bool BeyondBump(const GroundMap& map, int column, int row, double x, double y, double inset)
{
    int mouth = 0;
    while (!WaterAt(map, column + kSides[mouth][0], row + kSides[mouth][1]))
        mouth++;
    const double mx = (column + 0.5 + 0.5 * kSides[mouth][0]) * kCell;
    const double my = (row + 0.5 + 0.5 * kSides[mouth][1]) * kCell;
    return std::hypot(x - mx, y - my) > kBumpReach - inset;
}

// Cut off by one of the cell's corners: a corner of the water is cut round
// (tighter where the cell has more than one, so a lone cell is a round
// pool), and a corner of the land jutting in is swung round.
bool RoundedOff(const GroundMap& map, int column, int row, double x, double y, double inset)
{
    int convex = 0;
    for (int j = 0; j <= 1; j++)
        for (int i = 0; i <= 1; i++)
            convex += !WaterAt(map, column + (i ? 1 : -1), row) && !WaterAt(map, column, row + (j ? 1 : -1));
    const double round = convex > 1 ? kTipRound : kCornerRound;
    for (int j = 0; j <= 1; j++)
        for (int i = 0; i <= 1; i++) {
            const int ex = i ? 1 : -1, ey = j ? 1 : -1;
            const double vx = (column + i) * kCell, vy = (row + j) * kCell;
            const bool beside = !WaterAt(map, column + ex, row), below = !WaterAt(map, column, row + ey);
            const bool across = !WaterAt(map, column + ex, row + ey);
            const double a = std::abs(x - vx), b = std::abs(y - vy);
            if (beside && below) {
                if (a < round && b < round && std::hypot(a - round, b - round) > round - inset)
                    return true;
                continue;
            }
            // A bump's foot is left plain, so the bump does not stand on a neck.
            if (int(beside) + int(below) + int(across) != 1 || IsTip(map, column + ex, row)
                || IsTip(map, column, row + ey) || IsTip(map, column + ex, row + ey))
                continue;
            // The one land cell's quadrant about the corner.
            const int qx = beside || across ? ex : -ex, qy = below || across ? ey : -ey;
            if (BlendedMin(ToRay(x, y, vx, vy, qx, 0), ToRay(x, y, vx, vy, 0, qy), kLandCornerBlend) < inset)
                return true;
        }
    return false;
}

// Whether the pixel centre (x, y) of the water cell lies in its bank, at
// least `inset` wide: a shore runs straight along the cell's sides and
// curves at its corners, and a tip ends in a bump.
bool InBank(const GroundMap& map, int column, int row, double x, double y, double inset)
{
    if (BesideLand(map, column, row, x, y, inset))
        return true;
    if (IsTip(map, column, row))
        return BeyondBump(map, column, row, x, y, inset);
    return RoundedOff(map, column, row, x, y, inset);
}

} // namespace

ShoreOutline::ShoreOutline(const GroundMap& map)
    : water(size_t(kWidth) * kHeight, 0), distance(size_t(kWidth) * kHeight, float(kFar))
{
    for (int row = 0; row < GroundMap::kRows; row++)
        for (int column = 0; column < GroundMap::kColumns; column++)
            if (GroundMap::IsWaterKind(map.At(row, column))) {
                Trace(map);
                return;
            }
}

// The water is the cells' water less its bank, which wanders a little so a
// long shore is not ruled; the distances either side of the outline shade
// the shallows and the shore.
void ShoreOutline::Trace(const GroundMap& map)
{
    const size_t size = size_t(kGridWidth) * kGridHeight;
    std::vector<uint8_t> open(size), bank(size);
    for (int y = 0; y < kGridHeight; y++)
        for (int x = 0; x < kGridWidth; x++) {
            const size_t i = size_t(y) * kGridWidth + size_t(x);
            const int px = x - kPad, py = y - kPad, column = FloorCell(px), row = FloorCell(py);
            open[i] = WaterAt(map, column, row)
                && !InBank(map, column, row, px + 0.5, py + 0.5, kInset + Wander(px, py));
            bank[i] = !open[i];
        }
    const std::vector<double> fromOpen = SquaredDistanceTo(open);
    const std::vector<double> fromBank = SquaredDistanceTo(bank);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const size_t grid = size_t(y + kPad) * kGridWidth + size_t(x + kPad);
            const double squared = open[grid] ? fromBank[grid] : fromOpen[grid];
            water[Index(x, y)] = open[grid];
            distance[Index(x, y)] = float(std::min(kFar, std::sqrt(squared) - 1.0));
        }
}

size_t ShoreOutline::Index(int x, int y) const
{
    return size_t(std::clamp(y, 0, kHeight - 1)) * kWidth + size_t(std::clamp(x, 0, kWidth - 1));
}

bool ShoreOutline::IsWater(int x, int y) const
{
    return water[Index(x, y)] != 0;
}

double ShoreOutline::Reach(int x, int y) const
{
    return IsWater(x, y) ? 0.0 : distance[Index(x, y)];
}

double ShoreOutline::Depth(int x, int y) const
{
    return IsWater(x, y) ? distance[Index(x, y)] : 0.0;
}
