/*
 * Draws a small posed figure from simple shapes and stores the result as a sheet of cels in a PNG.
 * A Shape pairs a bounding box with an inside test; CelSheet::Fill samples that test and Blend
 * lays the colour over what is already there, so the order of the fills decides what hides what.
 * Figure turns body coordinates into screen points through Project and paints from the far parts
 * to the near ones. A caller chooses a cel with Cel, paints into it, and calls Save once at the
 * end, since Save draws the outline into the sheet's own pixels.
 */
#include "tools/contentgen/WorkerFigure.h"

#include "tools/contentgen/ContentFiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Samples per pixel along each axis, so edge coverage moves in steps of 1/16.
constexpr int kSamples = 4;

// The figure's proportions in body units (one unit is a pixel upright).
constexpr double kHipUp = 8.0;
constexpr double kHipSide = 1.7;
constexpr double kShoulderUp = 15.0;
constexpr double kShoulderSide = 3.3;
// An arm hanging straight down ends at 15 - 6 = 9 units, just above the hip at 8.
constexpr double kArmLength = 6.0;
constexpr double kHeadUp = 19.5;
constexpr double kHeadRadius = 3.8;
// How far a foot moves from under the hip at full stride; the two feet are then 5.6 units apart.
constexpr double kStep = 2.8;

// Unit vectors on the ground before the slant is applied, so users must halve the y parts
// themselves when they go to the screen.
struct Axes {
    double dx, dy; // the facing on the ground
    double px, py; // the figure's right on the ground
};

// Turns a facing into axes in steps of 45 degrees, with screen y growing downwards. Facing 0 gives
// d = (0, 1) and p = (-1, 0): the figure looks at the viewer and its right is on the screen's
// left. Facing 2 gives d = (1, 0) and p = (0, 1), so its right side is the nearer one.
Axes AxesOf(int facing)
{
    const double angle = facing * 45.0 * kDegree;
    const double dx = std::sin(angle);
    const double dy = std::cos(angle);
    return { dx, dy, -dy, dx };
}

} // namespace

Point Project(int facing, Point origin, double forward, double side, double up)
{
    const Axes a = AxesOf(facing);
    // The ground is seen at a slant: its depth shows at half length.
    return { origin.x + a.dx * forward + a.px * side, origin.y + (a.dy * forward + a.py * side) * 0.5 - up };
}

Shape Disc(double cx, double cy, double r)
{
    // The test captures its numbers by value, so the Shape stays valid after this call returns.
    return { cx - r, cy - r, cx + r, cy + r,
             [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; } };
}

Shape Ellipse(double cx, double cy, double rx, double ry)
{
    return { cx - rx, cy - ry, cx + rx, cy + ry, [=](double x, double y) {
                // Scaling by the radii reduces the test to a unit circle; both radii must be
                // non-zero.
                const double u = (x - cx) / rx;
                const double v = (y - cy) / ry;
                return u * u + v * v <= 1.0;
            } };
}

Shape Segment(double ax, double ay, double bx, double by, double half)
{
    return { std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half, std::max(ay, by) + half,
             [=](double x, double y) {
                 const double dx = bx - ax;
                 const double dy = by - ay;
                 const double length = dx * dx + dy * dy;
                 // The nearest point on the stroke's axis, as a fraction from a to b; length holds
                 // the squared length. Clamping gives the round ends: for a stroke from (0,0) to
                 // (4,0), the point (5,0) gives 20/16, held to 1, and is measured from b. When a
                 // and b coincide, t stays 0 and the stroke is a disc.
                 const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
                 const double ex = ax + t * dx - x;
                 const double ey = ay + t * dy - y;
                 return ex * ex + ey * ey <= half * half;
             } };
}

Shape Box(double x0, double y0, double x1, double y1)
{
    // The right and bottom edges are left out, so boxes that share an edge don't both claim the
    // points on it.
    return { x0, y0, x1, y1, [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; } };
}

Shape Both(const Shape& a, const Shape& b)
{
    // The box is the overlap of the two boxes, which keeps Fill's loop small; if they don't meet
    // it is inverted and no point passes both tests. The shapes are captured as copies because
    // callers pass temporaries.
    return { std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1),
             [a, b](double x, double y) { return a.inside(x, y) && b.inside(x, y); } };
}

Shape GroundEllipse(int facing, Point centre, double halfLength, double halfWidth, double up)
{
    const Axes a = AxesOf(facing);
    // The longer half-axis bounds the ellipse whichever way it is turned, so the box may be larger
    // than needed but cuts nothing off.
    const double reach = std::max(halfLength, halfWidth);
    const Point c = { centre.x, centre.y - up };
    return { c.x - reach, c.y - reach * 0.5, c.x + reach, c.y + reach * 0.5, [=](double x, double y) {
                // Back from the screen to the ground: depth was shown at half.
                const double gx = x - c.x;
                const double gy = 2.0 * (y - c.y);
                // The ground offset is projected onto the facing and onto the right axis, which
                // undoes the rotation; this works because the two axes are unit length and
                // perpendicular.
                const double forward = (a.dx * gx + a.dy * gy) / halfLength;
                const double side = (a.px * gx + a.py * gy) / halfWidth;
                return forward * forward + side * side <= 1.0;
            } };
}

CelSheet::CelSheet(int celWidth, int celHeight, int columns, int rowCount)
    : celW(celWidth), celH(celHeight), cols(columns), rows(rowCount)
{
    // One entry per pixel of the whole sheet, row by row across all columns. Colours are kept as
    // 0..255 and cover as 0..1, in doubles, so repeated blending doesn't add up rounding errors; a
    // cover of 0 is fully clear.
    const size_t count = static_cast<size_t>(celW * cols) * static_cast<size_t>(celH * rows);
    red.assign(count, 0);
    green.assign(count, 0);
    blue.assign(count, 0);
    cover.assign(count, 0);
}

// Moves the origin that Blend and Alpha add to their coordinates. The column and row must lie
// inside the sheet, as neither is checked here. Scale and offset carry over from one cel to the
// next.
void CelSheet::Cel(int column, int row)
{
    originX = column * celW;
    originY = row * celH;
}

void CelSheet::Fill(const Shape& shape, Rgb c, double alpha)
{
    // The shape's box is scaled, then moved, then clipped to the cel, so a shape that reaches past
    // the edge is cut off instead of spilling into the neighbouring cel.
    const int left = std::max(0, static_cast<int>(std::floor(shape.x0 * scale + offsetX)));
    const int top = std::max(0, static_cast<int>(std::floor(shape.y0 * scale + offsetY)));
    const int right = std::min(celW - 1, static_cast<int>(std::ceil(shape.x1 * scale + offsetX)));
    const int bottom = std::min(celH - 1, static_cast<int>(std::ceil(shape.y1 * scale + offsetY)));
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            int hits = 0;
            // Each sample goes back from pixels to shape coordinates, the reverse of the box
            // above: offset first, then scale, which must not be zero. Samples sit at 0.125,
            // 0.375, 0.625 and 0.875 of a pixel. With 8 of 16 inside and an alpha of 0.3, the
            // pixel is blended at 0.15.
            for (int sy = 0; sy < kSamples; sy++)
                for (int sx = 0; sx < kSamples; sx++)
                    hits += shape.inside((x - offsetX + (sx + 0.5) / kSamples) / scale,
                                         (y - offsetY + (sy + 0.5) / kSamples) / scale)
                        ? 1
                        : 0;
            if (hits > 0)
                Blend(x, y, c, alpha * hits / (kSamples * kSamples));
        }
}

void CelSheet::Blend(int x, int y, Rgb c, double alpha)
{
    const size_t i = static_cast<size_t>(originY + y) * static_cast<size_t>(celW * cols) + static_cast<size_t>(originX + x);
    // Paints c over the pixel, weighting each colour by its share of the resulting cover. With
    // cover 0.5 and alpha 0.5, under is 0.25 and total 0.75, so the new colour counts for two
    // thirds. Alpha and the old cover must not both be zero, or total would be a zero divisor.
    const double under = cover[i] * (1 - alpha);
    const double total = alpha + under;
    red[i] = (c.r * alpha + red[i] * under) / total;
    green[i] = (c.g * alpha + green[i] * under) / total;
    blue[i] = (c.b * alpha + blue[i] * under) / total;
    cover[i] = total;
}

int CelSheet::Alpha(int x, int y) const
{
    // Points outside the cel count as clear, so a picture touching the edge of the next cel can't
    // cause a rim in this one.
    if (x < 0 || y < 0 || x >= celW || y >= celH)
        return 0;
    const size_t i = static_cast<size_t>(originY + y) * static_cast<size_t>(celW * cols) + static_cast<size_t>(originX + x);
    return static_cast<int>(std::lround(cover[i] * 255));
}

// A dark rim on the clear side of every solid edge, cel by cel, so the
// figure reads on grass, water and stone alike.
void CelSheet::Outline()
{
    for (int row = 0; row < rows; row++)
        for (int column = 0; column < cols; column++) {
            Cel(column, row);
            // The rim pixels are gathered before any is painted. Painted at 0.9 they would
            // themselves pass the 128 test, and the rim would go on growing across the cel during
            // the scan.
            std::vector<Point> rim;
            for (int y = 0; y < celH; y++)
                for (int x = 0; x < celW; x++)
                    if (Alpha(x, y) < 128
                        && (Alpha(x - 1, y) >= 128 || Alpha(x + 1, y) >= 128 || Alpha(x, y - 1) >= 128
                            || Alpha(x, y + 1) >= 128))
                        rim.push_back({ double(x), double(y) });
            for (const Point& p : rim)
                Blend(static_cast<int>(p.x), static_cast<int>(p.y), palette::kInkTimber, 0.9);
        }
}

bool CelSheet::Save(const std::string& path)
{
    // This changes the stored pixels and leaves the last cel selected, so a second Save would put
    // another rim round the first.
    Outline();
    std::vector<uint32_t> words(cover.size());
    for (size_t i = 0; i < words.size(); i++) {
        auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        // Red goes in the lowest byte and alpha in the highest: opaque pure red becomes
        // 0xFF0000FF.
        words[i] = byte(red[i]) | byte(green[i]) << 8 | byte(blue[i]) << 16 | byte(cover[i] * 255) << 24;
    }
    return writePngPixels(path, celW * cols, celH * rows, words);
}

namespace {

// A pose placed on the cel: where each body point lands on the screen.
class Figure {
public:
    Figure(CelSheet& canvas, const Pose& p, Point groundPoint)
        : sheet(canvas), pose(p), ground(groundPoint), axes(AxesOf(p.facing))
    {
    }

    void Paint()
    {
        // The shadow stays on the ground point and doesn't rise with lift; it is dropped from a
        // lift of 4 pixels, or when the legs are hidden.
        if (pose.legs && pose.lift < 4)
            sheet.Fill(Ellipse(ground.x, ground.y, 5.5, 2.2), palette::kInkTimber, 0.3);
        // Facing the viewer, a sack or logs are behind the head and show
        // round it; facing away, they cover the back of the head.
        const bool backFirst = axes.dy > 0.2;
        // dy is 1 for facing 0 and about 0.71 for 1 and 7, so these three paint the load first.
        // The side views have a dy near 0 and paint it after the head.
        if (backFirst)
            PaintBackLoad();
        if (pose.legs) {
            PaintLeg(FarSide());
            PaintLeg(-FarSide());
        }
        // py is near 0 for facings 0 and 4 and at least 0.7 in size for the others. Turned figures
        // therefore get the far arm behind the torso, while front and back views paint it after
        // the head, so that both arms lie over the body.
        if (std::abs(axes.py) > 0.3)
            PaintArm(FarSide());
        PaintTorso();
        PaintHead();
        if (std::abs(axes.py) <= 0.3)
            PaintArm(FarSide());
        if (!backFirst)
            PaintBackLoad();
        // The near arm and the tool come last, so they stay visible in front of the body and its
        // load.
        PaintArm(-FarSide());
        PaintTool();
    }

private:
    Point At(double forward, double side, double up) const
    {
        // Each body point passes through here, so lift raises the whole figure together.
        return Project(pose.facing, ground, forward, side, up + pose.lift);
    }
    // The side (+1 right, -1 left) further from the viewer.
    double FarSide() const { return axes.py > 0 ? -1.0 : 1.0; }

    void PaintLeg(double side)
    {
        const double forward = side * pose.stride * kStep;
        // Just the trailing foot rises. At stride 1 the right foot is 2.8 ahead and flat, while
        // the left is 2.8 behind and 1.4 higher.
        const double footLift = 1.4 * std::max(0.0, -forward / kStep);
        // The hip takes neither lean nor crouch, so the legs stay planted while the upper body
        // bends or sinks.
        const Point hip = At(0, side * kHipSide, kHipUp);
        const Point foot = At(forward, side * kHipSide, footLift + 0.8);
        sheet.Fill(Segment(hip.x, hip.y, foot.x, foot.y, 1.35), palette::kTrousers);
        sheet.Fill(Disc(foot.x + axes.dx * 0.6, foot.y, 1.45), palette::kBoots);
    }

    Point Shoulder(double side) const { return At(pose.lean, side * kShoulderSide, kShoulderUp - pose.crouch); }

    Point Hand(double side) const
    {
        // The left hand is placed next to the right one. The inner call passes a positive side, so
        // it skips this branch and the recursion ends after one step.
        if (pose.twoHanded && side < 0)
            return Offset(Hand(1.0), -1.2);
        // Zero degrees points up and 90 forward, hence sine for forward and cosine for up. At the
        // default 175 the hand is about 0.5 ahead of the shoulder and 6 below it.
        const double angle = (side > 0 ? pose.rightArm : pose.leftArm) * kDegree;
        const double up = kShoulderUp - pose.crouch + kArmLength * std::cos(angle);
        return At(pose.lean + kArmLength * std::sin(angle), side * (kShoulderSide + 0.4), up);
    }
    // A point moved sideways on the screen by the figure's own right.
    Point Offset(Point p, double side) const { return { p.x + axes.px * side, p.y + axes.py * side * 0.5 }; }

    void PaintArm(double side)
    {
        const Point shoulder = Shoulder(side);
        const Point hand = Hand(side);
        sheet.Fill(Segment(shoulder.x, shoulder.y, hand.x, hand.y, 1.2), palette::kSleeve);
        sheet.Fill(Disc(hand.x, hand.y, 1.25), palette::kWorkerSkin);
    }

    void PaintTorso()
    {
        // The middle of the body follows just part of the lean, so the torso bends between the
        // fixed hips and the shoulders.
        const Point centre = At(pose.lean * 0.7, 0, 12.0 - pose.crouch);
        // The body is 3.7 in half-width from the front or back and 2.6 from the side.
        const double width = 3.7 * std::abs(axes.px) + 2.6 * std::abs(axes.dx);
        sheet.Fill(Ellipse(centre.x, centre.y, width, 4.9), palette::kShirt);
        // The belt, where shirt and trousers meet.
        sheet.Fill(Both(Ellipse(centre.x, centre.y, width, 4.9), Box(centre.x - 6, centre.y + 2.4, centre.x + 6, centre.y + 3.6)),
                   palette::kBoots);
    }

    void PaintHead()
    {
        const Point c = At(pose.lean + 0.4, 0, kHeadUp - pose.crouch);
        const Shape head = Disc(c.x, c.y, kHeadRadius);
        sheet.Fill(head, palette::kWorkerSkin);
        // Hair on the back of the head: all of it seen from behind, none
        // from the front.
        const Point back = { c.x - axes.dx * 2.0, c.y - axes.dy * 1.2 - 0.6 };
        // Skin, hair, cap and face go on in this order, each covering part of the one before. Hair
        // and cap are cut to the head's disc so they can't change its outline.
        sheet.Fill(Both(head, Disc(back.x, back.y, 3.5)), palette::kHair);
        sheet.Fill(Both(head, Box(c.x - 5, c.y - 5, c.x + 5, c.y - 1.1)), palette::kCap);
        // Holds for facings 0, 1, 2, 6 and 7; the three that look away have a dy of -0.7 or less.
        if (axes.dy > -0.35)
            PaintFace(c);
    }

    void PaintFace(Point c)
    {
        for (double side : { -1.0, 1.0 }) {
            if (axes.py * side < -0.6)
                continue; // the far eye is behind the head
            const Point eye = { c.x + axes.dx * 2.2 + axes.px * side * 1.4, c.y + 0.4 + axes.dy * 0.4 };
            sheet.Fill(Disc(eye.x, eye.y, 0.75), palette::kInkTimber);
        }
        // In side view this disc is centred 3.9 from the middle of a head of radius 3.8, so it
        // breaks the outline as a nose.
        if (std::abs(axes.dx) > 0.5)
            sheet.Fill(Disc(c.x + axes.dx * 3.9, c.y + 1.0, 1.0), palette::kWorkerSkin);
    }

    // A full sack on the shoulders, bigger than the head and rising above
    // it, so it shows from every side: tied at the top, with a fold.
    void PaintBackLoad()
    {
        if (pose.load == Load::Wood)
            PaintLogs();
        // Water isn't carried on the back; PaintTool draws its pails at the hands.
        if (pose.load != Load::Bag)
            return;
        const Point sack = At(pose.lean - 1.6, -0.8, 22.5 - pose.crouch);
        sheet.Fill(Ellipse(sack.x, sack.y, 5.6, 4.6), palette::kSackShade);
        // The lighter ellipse is smaller and shifted up and left, which leaves the shade showing
        // mostly at the lower right.
        sheet.Fill(Ellipse(sack.x - 0.6, sack.y - 0.6, 4.6, 3.7), palette::kSack);
        sheet.Fill(Segment(sack.x - 2.5, sack.y + 1.2, sack.x + 1.5, sack.y + 2.2, 0.35), palette::kSackShade);
        sheet.Fill(Ellipse(sack.x + 0.6, sack.y - 4.6, 1.8, 1.1), palette::kSackShade);
        sheet.Fill(Box(sack.x - 0.4, sack.y - 4.4, sack.x + 1.6, sack.y - 3.4), palette::kWorkerWood);
    }

    // A bundle of three logs across the right shoulder at a slant, so it
    // shows from every side, their cut ends light with a ring.
    void PaintLogs()
    {
        struct Log {
            double up, side;
        };
        // Two logs lie side by side and the third rests above the gap between them, at side 1.3;
        // it comes last so that it covers both.
        for (const Log& log : { Log{ 16.8, 0.0 }, Log{ 16.8, 2.6 }, Log{ 19.2, 1.3 } }) {
            const Point tail = At(pose.lean - 5.0, log.side - 3.5, log.up - pose.crouch);
            const Point front = At(pose.lean + 5.0, log.side + 6.5, log.up + 0.5 - pose.crouch);
            sheet.Fill(Segment(tail.x, tail.y, front.x, front.y, 1.5), palette::kWorkerWood);
            sheet.Fill(Segment(tail.x, tail.y - 0.6, front.x, front.y - 0.6, 0.5), palette::kWoodBark);
            for (const Point& end : { tail, front }) {
                sheet.Fill(Disc(end.x, end.y, 1.5), palette::kWorkerWoodLight);
                sheet.Fill(Disc(end.x, end.y, 0.5), palette::kWorkerWood);
            }
        }
    }

    void PaintTool()
    {
        const Point hand = Hand(1.0);
        const double angle = pose.toolAngle * kDegree;
        // A point along the tool's shaft, length units from the hand.
        auto along = [&](double length) {
            // Uses the same angles as the arms, with the ground part shortened by the slant. At 90
            // degrees a length of 8 reaches 8 pixels to the right for facing 2, but just 4 down
            // for facing 0. Negative lengths give the end of the shaft behind the hand.
            const double forward = length * std::sin(angle);
            return Point{ hand.x + axes.dx * forward, hand.y + axes.dy * forward * 0.5 - length * std::cos(angle) };
        };
        switch (pose.tool) {
        case Tool::None:
            break;
        case Tool::Axe:
            Shaft(along(-1), along(8));
            sheet.Fill(Disc(along(7.5).x, along(7.5).y, 2.2), palette::kWorkerIron);
            break;
        case Tool::Pick:
            Shaft(along(-1), along(8));
            // The second point serves just to give the shaft's direction at its end.
            CrossHead(along(8), along(7), 3.6, 0.9);
            break;
        case Tool::Hammer:
            Shaft(along(-1), along(5));
            CrossHead(along(5), along(4), 2.2, 1.4);
            break;
        case Tool::Shovel:
            Shaft(along(-4), along(7));
            sheet.Fill(Ellipse(along(8.5).x, along(8.5).y, 2.2, 2.2), palette::kWorkerIron);
            break;
        case Tool::Spade:
            Shaft(along(-4), along(7));
            CrossHead(along(8.5), along(7.5), 2.2, 1.8);
            break;
        case Tool::Bucket:
        case Tool::BlackBucket:
            Bucket(hand, pose.tool == Tool::Bucket ? palette::kWorkerWater : palette::kBlackWater);
            break;
        // The basket hangs from the left hand, so it is drawn after the switch.
        case Tool::Basket:
            break;
        case Tool::Rope: {
            // A coil: a ring of rope around the hand.
            const Shape outer = Disc(hand.x, hand.y - 1, 3.4);
            sheet.Fill({ outer.x0, outer.y0, outer.x1, outer.y1,
                         [=](double x, double y) {
                             // The added 1 matches the ring's centre, one pixel above the hand;
                             // the outer radius must agree with the disc that supplies the box.
                             const double d = std::hypot(x - hand.x, y - hand.y + 1);
                             return d >= 2.0 && d <= 3.4;
                         } },
                       palette::kWorkerWoodLight);
            break;
        }
        case Tool::Gift:
            sheet.Fill(Box(hand.x - 2.2, hand.y - 3.5, hand.x + 2.2, hand.y + 0.5), palette::kWorkerGold);
            sheet.Fill(Box(hand.x - 0.5, hand.y - 3.5, hand.x + 0.5, hand.y + 0.5), palette::kCap);
            break;
        }
        // A yoke's worth: a full pail in either hand.
        if (pose.load == Load::Water) {
            Bucket(Hand(1.0), palette::kWorkerWater);
            Bucket(Hand(-1.0), palette::kWorkerWater);
        }
        if (pose.tool == Tool::Basket) {
            const Point left = Hand(-1.0);
            sheet.Fill(Ellipse(left.x, left.y + 2.0, 3.0, 2.3), palette::kWorkerWood);
            sheet.Fill(Ellipse(left.x, left.y + 1.2, 2.2, 0.9), palette::kCap);
        }
    }

    void Shaft(Point from, Point to) { sheet.Fill(Segment(from.x, from.y, to.x, to.y, 0.75), palette::kWorkerWood); }

    // A bar across the shaft's end: the pick's and hammer's heads.
    void CrossHead(Point end, Point before, double halfLength, double half)
    {
        const double sx = end.x - before.x;
        const double sy = end.y - before.y;
        // Dividing by the length keeps the head at full size when the slant shortens the shaft;
        // the lower limit avoids a division by zero when both points coincide. For an upright
        // shaft the direction is (0, -1), which gives a level bar reaching halfLength to either
        // side.
        const double length = std::max(1e-6, std::hypot(sx, sy));
        const double nx = -sy / length * halfLength;
        const double ny = sx / length * halfLength;
        sheet.Fill(Segment(end.x - nx, end.y - ny, end.x + nx, end.y + ny, half), palette::kWorkerIron);
    }

    void Bucket(Point hand, Rgb liquid)
    {
        // The pail is laid out in plain screen offsets from the hand, so it hangs straight down
        // and looks the same for every facing.
        sheet.Fill(Segment(hand.x, hand.y, hand.x - 2.2, hand.y + 2.0, 0.4), palette::kWorkerIron);
        sheet.Fill(Segment(hand.x, hand.y, hand.x + 2.2, hand.y + 2.0, 0.4), palette::kWorkerIron);
        sheet.Fill(Box(hand.x - 2.8, hand.y + 2.0, hand.x + 2.8, hand.y + 6.8), palette::kWorkerWoodLight);
        sheet.Fill(Box(hand.x - 2.8, hand.y + 3.8, hand.x + 2.8, hand.y + 4.6), palette::kWorkerIron);
        // Painted last, so the liquid covers the pail's straight top edge.
        sheet.Fill(Ellipse(hand.x, hand.y + 2.2, 2.7, 1.1), liquid);
    }

    CelSheet& sheet;
    // Held by reference, so the pose must outlive the Figure; PaintFigure builds and uses it
    // within one statement.
    const Pose& pose;
    Point ground;
    Axes axes;
};

} // namespace

// Paints into the cel last chosen with Cel. The ground point goes through the sheet's scale and
// offset like the shapes do, so it is given in unscaled coordinates.
void PaintFigure(CelSheet& sheet, const Pose& pose, double groundX, double groundY)
{
    Figure(sheet, pose, { groundX, groundY }).Paint();
}
