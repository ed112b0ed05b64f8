#pragma once

#include "tools/palette/Palette.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The little worker every worker picture shows, painted shape by shape into
// cel sheets. A figure stands on a ground point of its cel and is posed in
// its own body coordinates (forward along its facing, side to its right,
// up from the ground), projected onto the screen with the board's slight
// top-down tilt, so one pose serves all eight facings.

using Rgb = palette::Rgb;

struct Point {
    double x, y;
};

// A sheet of equal cels, painted one cel at a time in cel coordinates.
// Shapes are covered 4 x 4 times per pixel so the small figure keeps its
// curves; Save adds the one-pixel dark rim the board's pictures share.
// An area in cel coordinates: a test of a point and the box it lies in.
struct Shape {
    double x0, y0, x1, y1;
    std::function<bool(double, double)> inside;
};

class CelSheet {
public:

    CelSheet(int celWidth, int celHeight, int columns, int rowCount);

    void Cel(int column, int row);
    // Shapes drawn from now on are scaled by the factor, so that one set of
    // painted coordinates makes a symbol at more than one size.
    void SetScale(double factor) { scale = factor; }
    // Shapes drawn from now on are moved by (dx, dy) pixels after scaling,
    // so that a symbol can keep clear margins in a wider cel.
    void SetOffset(double dx, double dy)
    {
        offsetX = dx;
        offsetY = dy;
    }
    // Paints colour c over the cel where inside holds, alpha 0..1.
    void Fill(const Shape& inside, Rgb c, double alpha = 1.0);
    // False when the file could not be written whole.
    bool Save(const std::string& path);

    const int celW;
    const int celH;
    const int cols;
    const int rows;

private:
    void Blend(int x, int y, Rgb c, double alpha);
    int Alpha(int x, int y) const;
    void Outline();

    int originX = 0;
    int originY = 0;
    double scale = 1.0;
    double offsetX = 0;
    double offsetY = 0;
    std::vector<double> red, green, blue, cover;
};

Shape Disc(double cx, double cy, double r);
Shape Ellipse(double cx, double cy, double rx, double ry);
// A stroke of half-width half from a to b with round ends.
Shape Segment(double ax, double ay, double bx, double by, double half);
Shape Box(double x0, double y0, double x1, double y1);
// Where both hold.
Shape Both(const Shape& a, const Shape& b);
// An ellipse lying on the ground plane (raised by up) of a figure facing
// `facing`: halfLength along the facing, halfWidth across it.
Shape GroundEllipse(int facing, Point centre, double halfLength, double halfWidth, double up = 0);


// What the figure holds or carries.
enum class Tool { None, Axe, Pick, Hammer, Shovel, Spade, Bucket, BlackBucket, Basket, Rope, Gift };
enum class Load { None, Bag, Water, Wood };

// One pose of the figure. Arm angles are in degrees from straight up,
// swinging forward (90 is straight ahead, 180 hanging down, above 180
// behind the body).
struct Pose {
    int facing = 0;           // 0 down, 2 right, 4 up, 6 left; odd ones between
    double stride = 0;        // -1..1: how far the right leg is ahead
    double lift = 0;          // px the whole figure is off the ground
    double lean = 0;          // px the upper body leans forward
    double crouch = 0;        // px the upper body sinks
    double rightArm = 175;    // angle of the right arm
    double leftArm = 175;     // angle of the left arm
    bool twoHanded = false;   // both hands on the tool (at the right hand)
    Tool tool = Tool::None;
    double toolAngle = 0;     // angle of the tool's shaft, as the arms
    Load load = Load::None;
    bool legs = true;         // false when a boat or basket hides them
};

// Paints one pose with its ground point at (groundX, groundY) of the cel.
void PaintFigure(CelSheet& sheet, const Pose& pose, double groundX, double groundY);

// The screen point of a body point of a figure facing `facing` whose
// ground point is origin.
Point Project(int facing, Point origin, double forward, double side, double up);
